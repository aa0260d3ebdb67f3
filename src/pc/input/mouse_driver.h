// The resident mouse driver, interrupt 33h. Without a driver (profile mouse=0) the interrupt
// vector points at an IRET and every call comes back with the registers unchanged.
//
//  AX=0000h reset: AX=FFFFh, BX=button count; pointer hidden, centred
//  AX=0002h hide pointer
//  AX=0003h position and buttons: BX=mask (bit 0 left, 1 right, 2 middle), CX=x, DX=y
//  AX=0004h set position CX, DX
// In the 80 x 25 text mode the virtual screen is 640 x 200 and positions are multiples of 8:
// eight units a text cell.
#pragma once
#include <cstdint>

#include "pc/regs.h"

namespace pc {

class MouseDriver {
public:
    static constexpr int MAX_X = 639;
    static constexpr int MAX_Y = 199;
    static constexpr int CELL_UNITS = 8;

    explicit MouseDriver(int buttons) : m_buttons(buttons) {}

    bool installed() const { return m_buttons != 0; }
    void interrupt(Regs& regs);

    // Host input: motion in driver units and the button mask.
    void move_by(int dx, int dy);
    void set_buttons(uint8_t mask) { m_mask = mask; }

    int x() const { return m_x; }
    int y() const { return m_y; }
    uint8_t buttons() const { return m_mask; }
    // True once the program has read the mouse since its last reset: front ends capture the
    // host pointer only then.
    bool in_use() const { return m_in_use; }

private:
    static int clamp(int v, int max) { return v < 0 ? 0 : (v > max ? max : v); }

    int m_buttons;
    int m_x = 320;
    int m_y = 100;
    int m_hide_count = -1;
    uint8_t m_mask = 0;
    bool m_in_use = false;
};

}  // namespace pc
