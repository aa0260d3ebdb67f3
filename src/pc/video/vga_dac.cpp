#include "pc/video/vga_dac.h"

namespace pc {

void VgaDac::set_read_index(uint8_t index)
{
    m_read_index = index;
    m_read_component = 0;
    m_reading = true;
}

void VgaDac::set_write_index(uint8_t index)
{
    m_write_index = index;
    m_write_component = 0;
    m_reading = false;
}

uint8_t VgaDac::read_data()
{
    uint8_t value = m_rgb[m_read_index * 3 + m_read_component];
    if (++m_read_component == 3) {
        m_read_component = 0;
        ++m_read_index;
    }
    return value;
}

void VgaDac::write_data(uint8_t value)
{
    // The DAC latches all three components and changes the entry at once after blue.
    m_pending[m_write_component] = value & 0x3f;
    if (++m_write_component == 3) {
        m_write_component = 0;
        for (int c = 0; c < 3; ++c)
            m_rgb[m_write_index * 3 + c] = m_pending[c];
        ++m_write_index;
    }
}

void VgaDac::load(int first, std::span<const uint8_t> rgb)
{
    for (size_t i = 0; i < rgb.size(); ++i)
        m_rgb[(first * 3 + i) % m_rgb.size()] = rgb[i] & 0x3f;
}

}  // namespace pc
