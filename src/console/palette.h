// Palette fades: the whole DAC faded to black and back to the start-up palette, one unit a
// step over 65 steps, two vertical retraces a step (130 frames, about 1.9 s in text mode).
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace pc {
class Machine;
}

namespace qm {

using PaletteBuffer = std::array<uint8_t, 768>;

class Palette {
public:
    explicit Palette(pc::Machine& machine) : m_machine(machine) {}

    void wait_retrace();
    void dac_write(std::span<const uint8_t> buffer, uint8_t first, uint16_t count);
    void dac_read(std::span<uint8_t> buffer, uint8_t first, uint16_t count);

    void save_palette();
    void fade_out();
    void fade_in();

    const PaletteBuffer& startup_palette() const { return m_startup; }

private:
    pc::Machine& m_machine;
    PaletteBuffer m_startup{};
};

}  // namespace qm
