// The VGA as the program sees it: its registers behind their ports, its memory, and what the
// BIOS set it up as (the display kind and size the renderer draws).
//
//  3C0h/3C1h attribute controller   3C4h/3C5h sequencer          3C7h-3C9h DAC
//  3CEh/3CFh graphics controller    3D4h/3D5h CRT controller     3DAh input status 1 (read;
//                                   bit 3 vertical retrace, bit 0 display disabled)
//
// Sequencer registers the text renderer reads:
//  01h  Clocking Mode        -------x 8-dot character cells (else 9)
//  03h  Character Map Select --x-xx-- map A (bits 5,3,2): for attribute bit 3 set
//                            ---x--xx map B (bits 4,1,0): for attribute bit 3 clear
//  A map number m (0-7) is the 8 KB of plane 2 at ((m & 3) x 16 KB) + ((m >> 2) x 8 KB); a
//  glyph takes 32 bytes there, one a scan line. With A and B apart, 512 characters show.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "pc/video/vga_attribute.h"
#include "pc/video/vga_crtc.h"
#include "pc/video/vga_dac.h"
#include "pc/video/frame.h"
#include "util/zeroed_bytes.h"

namespace pc {

enum class DisplayKind : uint8_t {
    text,      // mode 3: 80 x 25 cells from the text memory
    linear8,   // 256 colours, one byte a pixel from the graphics memory (13h, VESA modes)
    planar4,   // 16 colours in four planes (12h)
};

constexpr size_t TEXT_MEMORY_BYTES = 32 * 1024;
constexpr size_t GRAPHICS_MEMORY_BYTES = 2 * 1024 * 1024;
constexpr size_t PLANE2_BYTES = 64 * 1024;
constexpr int FONT_MAPS = 8;
constexpr size_t FONT_GLYPH_BYTES = 32;

// Where font map `map` (0-7) starts in plane 2.
constexpr size_t font_map_offset(int map)
{
    return static_cast<size_t>((map & 3) * 16 * 1024 + ((map >> 2) & 1) * 8 * 1024);
}

struct Vga {
    VgaDac dac;
    VgaCrtc crtc;
    VgaAttribute attribute;
    std::array<uint8_t, 8> sequencer{};
    uint8_t sequencer_index = 0;
    std::array<uint8_t, 9> graphics{};
    uint8_t graphics_index = 0;
    uint8_t misc_output = 0x67;

    // The colour text memory at B800h.
    std::array<uint8_t, TEXT_MEMORY_BYTES> text{};
    // Plane 2 in the text modes: the character generator, eight font maps the text renderer
    // draws glyphs from. The BIOS loads its 8 x 16 font into map 0 at every text mode set.
    std::array<uint8_t, PLANE2_BYTES> plane2{};
    // The graphics memory: linear for the 256-colour modes, four 64 KB planes for 12h.
    // Zero until written, without touching its pages (a text screen never does).
    util::ZeroedBytes graphics_memory = util::ZeroedBytes(GRAPHICS_MEMORY_BYTES);

    DisplayKind kind = DisplayKind::text;
    int width_px = 720;
    int height_px = 400;
    int refresh_hz = 70;
    // Bytes from one pixel row to the next in graphics memory (linear8).
    int bytes_per_row = 0;
    // How the current mode is drawn; set by the mode set.
    Renderer renderer = nullptr;
};

}  // namespace pc
