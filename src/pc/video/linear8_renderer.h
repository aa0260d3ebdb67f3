// The 256-colour modes as the monitor shows them: one byte a pixel, row after row from the
// start of the graphics memory, `bytes_per_row` apart, each byte a DAC index (13h at 320 x 200,
// the VESA modes at their own size).
#pragma once
#include <cstdint>

namespace pc {

struct Vga;
struct Frame;

void render_linear8(const Vga& vga, uint64_t frame_number, Frame& out);

}  // namespace pc
