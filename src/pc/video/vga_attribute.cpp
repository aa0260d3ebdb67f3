#include "pc/video/vga_attribute.h"

namespace pc {

void VgaAttribute::write(uint8_t value)
{
    if (!m_at_data) {
        m_index = value;
    } else if ((m_index & 0x1f) < REGISTERS) {
        m_regs[m_index & 0x1f] = value;
    }
    m_at_data = !m_at_data;
}

void VgaAttribute::load_mode(const std::array<uint8_t, 16>& palette, uint8_t mode_control,
                             uint8_t panning)
{
    for (int i = 0; i < 16; ++i)
        m_regs[i] = palette[i];
    m_regs[0x10] = mode_control;
    m_regs[0x11] = 0x00;
    m_regs[0x12] = 0x0f;
    m_regs[0x13] = panning;
    m_regs[0x14] = 0x00;
}

uint8_t VgaAttribute::dac_index(int colour) const
{
    int value = m_regs[colour & 0x0f] & 0x3f;
    int select = m_regs[0x14];
    if (m_regs[0x10] & 0x80)
        value = (value & 0x0f) | ((select & 0x03) << 4);
    value |= (select & 0x0c) << 4;
    return static_cast<uint8_t>(value);
}

}  // namespace pc
