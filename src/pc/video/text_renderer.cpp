#include "pc/video/text_renderer.h"

#include "data/vga_fonts.h"
#include "pc/video/frame.h"
#include "pc/video/vga.h"

namespace pc {

namespace {
constexpr int COLUMNS = 80;
constexpr int CELL_MASK = 0x3fff;  // the 32 KB window holds 16384 cells
}

void render_text(const Vga& vga, uint64_t frame_number, Frame& out)
{
    const VgaCrtc& crtc = vga.crtc;
    const VgaAttribute& attr = vga.attribute;
    const bool nine_dots = (vga.sequencer[1] & 0x01) == 0;
    const int cell_w = nine_dots ? 9 : 8;
    out.width = COLUMNS * cell_w;
    out.height = vga.height_px;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);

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
            for (int bit = 0; bit < 8; ++bit)
                *px++ = (bits & (0x80 >> bit)) ? f : b;
            if (nine_dots)
                *px++ = ninth ? f : b;
        }
    }
}

}  // namespace pc
