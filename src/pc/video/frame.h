// One displayed frame: the mode's own pixels as DAC indices, and the DAC at the moment the
// frame was drawn. Front ends turn it into colours.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace pc {

struct Vga;

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;       // width * height DAC indices, row by row
    std::array<uint8_t, 768> dac{};    // 6-bit red, green, blue per entry

    // 8-bit channel value of a 6-bit DAC value, as a VGA's DAC converts it.
    static uint8_t expand6(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
    // The frame as 8-bit RGB triples.
    std::vector<uint8_t> to_rgb() const;
};

// A mode's renderer: draws what the VGA shows from its registers and memory. `frame_number`
// drives the blink of attributes and of the cursor.
using Renderer = void (*)(const Vga& vga, uint64_t frame_number, Frame& out);

// Draws the current display into `out` (resizing it) through the mode's renderer.
void render_frame(const Vga& vga, uint64_t frame_number, Frame& out);

}  // namespace pc
