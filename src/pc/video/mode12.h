// Mode 12h: 640 x 480 in 16 colours at 60 Hz. The four planes are held as one byte a pixel
// (the colour number, bit k from plane k) in the first 300 KB of the graphics memory: nothing
// in the program addresses the planes one by one, and the graphics library draws whole colours.
// Colours go through the attribute controller's 16 palette registers (6-bit EGA values) and
// then the DAC, whose entries 0-63 hold the EGA's 64 colours after the mode set.
//
// The BIOS teletype draws 8 x 16 characters here at its own cursor (80 columns, 30 rows), the
// glyph in the foreground colour on colour 0 (bit 7 of the colour: exclusive-or instead), with
// carriage return, line feed, backspace, bell and scrolling.
#pragma once
#include <cstdint>
#include <span>

namespace pc {

class Machine;
struct Vga;
struct Frame;

constexpr uint8_t MODE_12H = 0x12;
constexpr int MODE12_WIDTH = 640;
constexpr int MODE12_HEIGHT = 480;

// Registers the mode set, the teletype and the palette-register service (int 10h AX=1000h
// and 1002h) with the machine's video BIOS. Called once by the machine's constructor.
void install_mode12(Machine& machine);

// The screen as colour numbers, row after row.
std::span<uint8_t> mode12_screen(Vga& vga);

void render_planar4(const Vga& vga, uint64_t frame_number, Frame& out);

}  // namespace pc
