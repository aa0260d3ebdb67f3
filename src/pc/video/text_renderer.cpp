#include "pc/video/text_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/video/frame.h"
#include "pc/video/vga.h"

namespace pc {

namespace {
constexpr int CELL_MASK = 0x3fff;  // the 32 KB window holds 16384 cells
constexpr int MAX_COLUMNS = 128;

// Each glyph byte as eight pixel masks in screen order (0xff where the bit is set), so that a
// cell's eight dots are one masked select of eight bytes rather than eight tests.
constexpr std::array<std::array<uint8_t, 8>, 256> make_dot_masks()
{
    std::array<std::array<uint8_t, 8>, 256> masks{};
    for (int bits = 0; bits < 256; ++bits)
        for (int dot = 0; dot < 8; ++dot)
            masks[bits][dot] = (bits & (0x80 >> dot)) ? 0xff : 0x00;
    return masks;
}
constexpr auto DOT_MASKS = make_dot_masks();
constexpr uint64_t EVERY_BYTE = 0x0101010101010101ULL;

// Writes the eight dots of glyph byte `bits` in colours `fg` and `bg`.
void put_dots(uint8_t* px, int bits, uint8_t fg, uint8_t bg)
{
    uint64_t mask;
    std::memcpy(&mask, DOT_MASKS[static_cast<size_t>(bits)].data(), 8);
    const uint64_t dots = (mask & (fg * EVERY_BYTE)) | (~mask & (bg * EVERY_BYTE));
    std::memcpy(px, &dots, 8);
}

// The two font maps of the character map select register: [0] for attribute bit 3 clear
// (map B), [1] for it set (map A), as offsets into plane 2.
std::array<size_t, 2> font_maps(uint8_t map_select)
{
    const int b = (map_select & 0x03) | ((map_select >> 2) & 0x04);
    const int a = ((map_select >> 2) & 0x03) | ((map_select >> 3) & 0x04);
    return {font_map_offset(b), font_map_offset(a)};
}
}  // namespace

void render_text(const Vga& vga, uint64_t frame_number, Frame& out)
{
    const VgaCrtc& crtc = vga.crtc;
    const VgaAttribute& attr = vga.attribute;
    const bool nine_dots = (vga.sequencer[1] & 0x01) == 0;
    const int cell_w = nine_dots ? 9 : 8;
    const int columns = std::min(crtc.horizontal_display_end() + 1, MAX_COLUMNS);
    out.width = columns * cell_w;
    out.height = vga.height_px;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);  // every dot is written
    const auto maps = font_maps(vga.sequencer[3]);

    const int row_h = crtc.max_scan_line() + 1;
    const int words_per_row = crtc.offset() * 2;
    const int line_compare = crtc.line_compare();
    const bool blink_on = ((frame_number / 16) & 1) == 0;
    const bool cursor_phase = ((frame_number / 8) & 1) == 0;
    const bool cursor_shown = cursor_phase && !crtc.cursor_disabled() &&
                              crtc.cursor_start() <= crtc.cursor_end();
    const int cursor_at = crtc.cursor_location();

    // Planes the colour plane enable register turns off read as 0: with a 512-character font,
    // 07h keeps attribute bit 3 from brightening the foreground as well as choosing the font.
    const int plane_enable = attr.reg(0x12) & 0x0f;
    uint8_t colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = attr.dac_index(i & plane_enable);

    // Scan lines past the vertical display end (a font whose rows do not fill the screen) show
    // the overscan colour.
    const int shown_lines = std::min(crtc.vertical_display_end() + 1, out.height);
    std::fill(out.pixels.begin() + static_cast<std::ptrdiff_t>(shown_lines) * out.width, out.pixels.end(),
              attr.reg(0x11));
    for (int y = 0; y < shown_lines; ++y) {
        int line, base;
        if (y <= line_compare) {
            line = y + crtc.preset_row_scan();
            base = crtc.start_address();
        } else {
            line = y - (line_compare + 1);
            base = 0;
        }
        const int char_row = line / row_h;
        const int scan = line % row_h;
        const int row_addr = base + char_row * words_per_row;
        uint8_t* px = &out.pixels[static_cast<size_t>(y) * out.width];
        for (int col = 0; col < columns; ++col) {
            const int address = row_addr + col;
            const int cell = address & CELL_MASK;
            const uint8_t ch = vga.text[cell * 2];
            const uint8_t at = vga.text[cell * 2 + 1];
            int fg = at & 0x0f;
            int bg = attr.blink_enabled() ? (at >> 4) & 0x07 : at >> 4;
            int bits = vga.plane2[maps[(at >> 3) & 1] + ch * FONT_GLYPH_BYTES + scan];
            if (attr.blink_enabled() && (at & 0x80) && !blink_on)
                bits = 0;
            int ninth = (attr.line_graphics() && ch >= 0xc0 && ch <= 0xdf) ? bits & 1 : 0;
            if (cursor_shown && (address & 0xffff) == cursor_at && scan >= crtc.cursor_start() &&
                scan <= crtc.cursor_end()) {
                bits = 0xff;
                ninth = 1;
            }
            const uint8_t f = colours[fg], b = colours[bg];
            put_dots(px, bits, f, b);
            px += 8;
            if (nine_dots)
                *px++ = ninth ? f : b;
        }
    }
}

}  // namespace pc
