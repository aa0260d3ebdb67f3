// The VGA's text mode as the monitor shows it: character cells 8 or 9 dots wide (sequencer
// clocking mode; in 9-dot cells the 9th column repeats the 8th for the line-graphics characters
// C0h-DFh when the attribute mode control asks for it), as many scan lines high as the CRTC's
// maximum scan line says, glyphs from the font maps in plane 2 that the character map select
// register names (attribute bit 3 picks map A or B), from the display start, shifted up by the
// preset row scan, and from the line-compare scan line on from offset 0 (the split screen).
// Attribute bit 7 blinks every 16 frames when blinking is on, else it brightens the
// background; the cursor blinks every 8. Lines past the vertical display end show the overscan
// colour.
#pragma once
#include <cstdint>

namespace pc {

struct Vga;
struct Frame;

void render_text(const Vga& vga, uint64_t frame_number, Frame& out);

}  // namespace pc
