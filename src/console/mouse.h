// A thin layer over the mouse driver (interrupt 33h). The pointer is never shown: positions
// are read only to measure movement, in the driver's own units.
#pragma once
#include <cstdint>

namespace pc {
class Machine;
}

namespace qm {

class Mouse {
public:
    explicit Mouse(pc::Machine& machine) : m_machine(machine) {}

    uint16_t reset_mouse();
    int16_t count_mouse_buttons();
    void hide_mouse();
    bool mouse_button_down();
    void read_mouse(uint16_t& x, uint16_t& y, uint16_t& buttons);
    void move_mouse(uint16_t x, uint16_t y);

private:
    pc::Machine& m_machine;
};

}  // namespace qm
