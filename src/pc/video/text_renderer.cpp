#include "pc/video/text_renderer.h"

#include <array>
#include <cstring>

#include "data/vga_fonts.h"
#include "pc/video/frame.h"
#include "pc/video/vga.h"

namespace pc {

namespace {
constexpr int COLUMNS = 80;
constexpr int CELL_MASK = 0x3fff;  // the 32 KB window holds 16384 cells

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
}  // namespace

void render_text(const Vga& vga, uint64_t frame_number, Frame& out)
{
    const VgaCrtc& crtc = vga.crtc;
    const VgaAttribute& attr = vga.attribute;
    const bool nine_dots = (vga.sequencer[1] & 0x01) == 0;
    const int cell_w = nine_dots ? 9 : 8;
    out.width = COLUMNS * cell_w;
    out.height = vga.height_px;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);  // every dot is written

    const int row_h = crtc.max_scan_line() + 1;
    const int words_per_row = crtc.offset() * 2;
    const int line_compare = crtc.line_compare();
    const bool blink_on = ((frame_number / 16) & 1) == 0;
    const bool cursor_phase = ((frame_number / 8) & 1) == 0;
    const bool cursor_shown = cursor_phase && !crtc.cursor_disabled() &&
                              crtc.cursor_start() <= crtc.cursor_end();
    const int cursor_at = crtc.cursor_location();

    uint8_t colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = attr.dac_index(i);

    for (int y = 0; y < out.height; ++y) {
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
        for (int col = 0; col < COLUMNS; ++col) {
            const int address = row_addr + col;
            const int cell = address & CELL_MASK;
            const uint8_t ch = vga.text[cell * 2];
            const uint8_t at = vga.text[cell * 2 + 1];
            int fg = at & 0x0f;
            int bg = attr.blink_enabled() ? (at >> 4) & 0x07 : at >> 4;
            int bits = scan < 16 ? data::VGA_FONT_8X16[ch * 16 + scan] : 0;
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
