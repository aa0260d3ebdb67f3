// The program's VESA display services: set a banked 256-colour VBE mode, learn how its window
// moves and how long its lines are, and write pixels and runs through the 64 KB window at
// A000h. The GIF viewer is their one user. vesa_init must come before the others.
#pragma once
#include <cstdint>

namespace qm {

struct Program;

// What vesa_init learnt of the mode; zero at program start. A mode set does not change the
// current bank.
struct VesaState {
    uint16_t line_length = 0;         // bytes per line: the mode's XResolution
    uint16_t window_granularity = 0;  // KB, the unit of window positions
    uint32_t window_function = 0;     // WinFuncPtr, segment in the high word
    uint16_t current_bank = 0;        // the 64 KB bank the window shows
};

// Sets the mode, then asks for its information. True when the information could be had.
bool vesa_init(Program& program, uint16_t mode);
// Moves the window to 64 KB bank `bank` through the window function.
void vesa_set_bank(Program& program, uint8_t bank);
void vesa_put_pixel(Program& program, uint16_t x, uint16_t y, uint8_t colour);
// Writes pixels x1 to x2 (inclusive) of line y when the run lies in one bank, the offset just
// past it included; otherwise writes nothing, leaves the window at the run's first bank and
// returns false. `pixels` holds x2 - x1 + 1 bytes; x2 below x1 is refused.
bool vesa_put_line(Program& program, uint16_t x1, uint16_t y, uint16_t x2, const uint8_t* pixels);

}  // namespace qm
