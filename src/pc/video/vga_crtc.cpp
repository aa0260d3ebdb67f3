#include "pc/video/vga_crtc.h"

#include <algorithm>

namespace pc {

uint8_t VgaCrtc::read_data() const
{
    return m_index < REGISTERS ? m_regs[m_index] : 0xff;
}

void VgaCrtc::write_data(uint8_t value)
{
    if (m_index >= REGISTERS)
        return;
    bool locked = (m_regs[0x11] & 0x80) != 0;
    if (locked && m_index <= 0x07) {
        // Only the line compare bit of the overflow register stays writable.
        if (m_index == 0x07)
            m_regs[0x07] = static_cast<uint8_t>((m_regs[0x07] & ~0x10) | (value & 0x10));
        return;
    }
    m_regs[m_index] = value;
}

void VgaCrtc::load(std::span<const uint8_t, REGISTERS> values)
{
    std::copy(values.begin(), values.end(), m_regs.begin());
}

int VgaCrtc::line_compare() const
{
    return m_regs[0x18] | ((m_regs[0x07] & 0x10) << 4) | ((m_regs[0x09] & 0x40) << 3);
}

}  // namespace pc
