#include "pc/input/mouse_driver.h"

namespace pc {

void MouseDriver::interrupt(Regs& regs)
{
    if (!installed())
        return;
    auto cell = [](int v) { return static_cast<uint16_t>(v / CELL_UNITS * CELL_UNITS); };
    switch (regs.ax) {
    case 0x0000:
        m_x = (MAX_X + 1) / 2;
        m_y = (MAX_Y + 1) / 2;
        m_hide_count = -1;
        m_in_use = false;
        regs.ax = 0xffff;
        regs.bx = static_cast<uint16_t>(m_buttons);
        break;
    case 0x0002:
        --m_hide_count;
        break;
    case 0x0003:
        m_in_use = true;
        regs.bx = m_mask;
        regs.cx = cell(m_x);
        regs.dx = cell(m_y);
        break;
    case 0x0004:
        m_x = clamp(static_cast<int16_t>(regs.cx), MAX_X);
        m_y = clamp(static_cast<int16_t>(regs.dx), MAX_Y);
        break;
    default:
        break;
    }
}

void MouseDriver::move_by(int dx, int dy)
{
    m_x = clamp(m_x + dx, MAX_X);
    m_y = clamp(m_y + dy, MAX_Y);
}

}  // namespace pc
