#include "console/mouse.h"

#include "pc/machine.h"

namespace qm {

// Without a driver interrupt 33h returns with the registers as they were, so AX stays 0.

uint16_t Mouse::reset_mouse()
{
    pc::Regs regs;
    regs.ax = 0;
    m_machine.int86(0x33, regs);
    return regs.ax;
}

int16_t Mouse::count_mouse_buttons()
{
    pc::Regs regs;
    regs.ax = 0;
    m_machine.int86(0x33, regs);
    return regs.ax != 0 ? static_cast<int16_t>(regs.bx) : 0;
}

void Mouse::hide_mouse()
{
    pc::Regs regs;
    regs.ax = 2;
    m_machine.int86(0x33, regs);
}

bool Mouse::mouse_button_down()
{
    pc::Regs regs;
    regs.ax = 3;
    m_machine.int86(0x33, regs);
    return regs.bx != 0;
}

void Mouse::read_mouse(uint16_t& x, uint16_t& y, uint16_t& buttons)
{
    pc::Regs regs;
    regs.ax = 3;
    m_machine.int86(0x33, regs);
    x = regs.cx;
    y = regs.dx;
    buttons = regs.bx;
}

void Mouse::move_mouse(uint16_t x, uint16_t y)
{
    pc::Regs regs;
    regs.ax = 4;
    regs.cx = x;
    regs.dx = y;
    m_machine.int86(0x33, regs);
}

}  // namespace qm
