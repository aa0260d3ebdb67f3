#include "console/palette.h"

#include "pc/machine.h"

namespace qm {

namespace {
constexpr uint16_t INPUT_STATUS = 0x3da;
constexpr uint16_t DAC_READ_INDEX = 0x3c7;
constexpr uint16_t DAC_WRITE_INDEX = 0x3c8;
constexpr uint16_t DAC_DATA = 0x3c9;
constexpr uint8_t VERTICAL_RETRACE = 0x08;
constexpr int FADE_STEPS = 65;
}  // namespace

void Palette::wait_retrace()
{
    while (!(m_machine.in(INPUT_STATUS) & VERTICAL_RETRACE)) {
    }
    while (m_machine.in(INPUT_STATUS) & VERTICAL_RETRACE) {
    }
}

void Palette::dac_write(std::span<const uint8_t> buffer, uint8_t first, uint16_t count)
{
    wait_retrace();
    m_machine.out(DAC_WRITE_INDEX, first);
    for (size_t i = 0; i < size_t{count} * 3 && i < buffer.size(); ++i)
        m_machine.out(DAC_DATA, buffer[i]);
}

void Palette::dac_read(std::span<uint8_t> buffer, uint8_t first, uint16_t count)
{
    m_machine.out(DAC_READ_INDEX, first);
    for (size_t i = 0; i < size_t{count} * 3 && i < buffer.size(); ++i)
        buffer[i] = m_machine.in(DAC_DATA);
}

void Palette::save_palette()
{
    dac_read(m_startup, 0, 256);
}

void Palette::fade_out()
{
    PaletteBuffer work;
    dac_read(work, 0, 256);
    for (int step = 0; step < FADE_STEPS; ++step) {
        for (uint8_t& v : work)
            if (v > 0)
                --v;
        wait_retrace();
        dac_write(work, 0, 256);
    }
}

void Palette::fade_in()
{
    PaletteBuffer work{};
    dac_write(work, 0, 256);
    for (int step = 0; step < FADE_STEPS; ++step) {
        for (size_t i = 0; i < work.size(); ++i)
            if (work[i] < m_startup[i])
                ++work[i];
        wait_retrace();
        dac_write(work, 0, 256);
    }
}

}  // namespace qm
