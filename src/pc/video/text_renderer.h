// The VGA's text mode as the monitor shows it: character cells 9 dots wide (the 9th column
// repeats the 8th for the line-graphics characters C0h-DFh), 16 scan lines high, from the
// display start, shifted up by the preset row scan, and from the line-compare scan line on from
// offset 0 (the split screen). Attribute bit 7 blinks every 16 frames when blinking is on; the
// cursor blinks every 8.
#pragma once
#include <cstdint>

namespace pc {

struct Vga;
struct Frame;

void render_text(const Vga& vga, uint64_t frame_number, Frame& out);

}  // namespace pc
