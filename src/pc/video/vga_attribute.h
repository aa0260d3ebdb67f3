// The VGA's attribute controller: one port, 3C0h, alternating between index and data (a read
// of 3DAh resets it to index); 3C1h reads the selected register.
//
//  00h-0Fh  Palette          --xxxxxx the DAC index bits 5-0 for each of the 16 colours
//  10h      Mode Control     x------- palette bits 5-4 from the colour select register
//                            ----x--- attribute bit 7 blinks (else: bright background)
//                            -----x-- line graphics: C0h-DFh repeat their 8th column
//  11h      Overscan Colour  the DAC index of the border (and of lines past the display end)
//  12h      Colour Plane Enable  ----xxxx bits of a colour that reach the palette
//  14h      Colour Select    ----xx-- DAC index bits 7-6, ------xx bits 5-4
#pragma once
#include <array>
#include <cstdint>

namespace pc {

class VgaAttribute {
public:
    static constexpr int REGISTERS = 0x15;

    void reset_flip_flop() { m_at_data = false; }
    void write(uint8_t value);
    uint8_t read_data() const { return (m_index & 0x1f) < REGISTERS ? m_regs[m_index & 0x1f] : 0; }
    uint8_t index() const { return m_index; }

    uint8_t reg(int index) const { return m_regs[index]; }
    void set_reg(int index, uint8_t value) { m_regs[index] = value; }

    // What a mode set of the 16-colour family loads: the palette registers, the mode control
    // and the pixel panning; overscan 0, all four planes enabled, colour select 0.
    void load_mode(const std::array<uint8_t, 16>& palette, uint8_t mode_control, uint8_t panning);

    bool blink_enabled() const { return (m_regs[0x10] & 0x08) != 0; }
    bool line_graphics() const { return (m_regs[0x10] & 0x04) != 0; }

    // The DAC index of a 4-bit colour, through the palette and the colour select register.
    uint8_t dac_index(int colour) const;

private:
    std::array<uint8_t, REGISTERS> m_regs{};
    uint8_t m_index = 0;
    bool m_at_data = false;
};

}  // namespace pc
