#include "host/terminal/screen_composer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pc/video/vga.h"
#include "util/cp437.h"

namespace host {

namespace {

constexpr int TEXT_COLUMNS = 80;
constexpr int CELL_MASK = 0x3fff;      // the 32 KB text memory holds 16384 cells
constexpr int MAX_TEXT_ROWS = 100;
constexpr char32_t UPPER_HALF_BLOCK = 0x2580;
// The display is a 4:3 picture whatever the mode's pixel count; a terminal cell is about
// twice as tall as wide, so a half cell is a square pixel.
constexpr int ASPECT_W = 4;
constexpr int ASPECT_H = 3;

uint32_t dac_rgb(const std::array<uint8_t, 768>& dac, int index)
{
    const auto at = static_cast<size_t>(index) * 3;
    return static_cast<uint32_t>(pc::Frame::expand6(dac[at]) << 16 |
                                 pc::Frame::expand6(dac[at + 1]) << 8 |
                                 pc::Frame::expand6(dac[at + 2]));
}

// The character rows of the text mode's screen.
int text_rows(const pc::Vga& vga)
{
    return std::clamp(vga.height_px / (vga.crtc.max_scan_line() + 1), 1, MAX_TEXT_ROWS);
}

}  // namespace

std::string crop_notice(const pc::Vga& vga, int columns, int rows)
{
    if (vga.kind != pc::DisplayKind::text || columns <= 0 || rows <= 0)
        return {};
    const int screen_rows = text_rows(vga);
    // As compose_text places the screen: centred, the top rows lost first.
    const int left = std::max(0, -((columns - TEXT_COLUMNS) / 2));
    const int right = std::max(0, TEXT_COLUMNS - columns - left);
    const int top = std::max(0, screen_rows - rows);
    std::string hidden;
    if (top > 0)
        hidden = top == 1 ? "top row" : "top " + std::to_string(top) + " rows";
    if (left + right > 0) {
        if (!hidden.empty())
            hidden += ", ";
        hidden += left == 0 ? (right == 1 ? "right column" : "right " + std::to_string(right) + " columns")
                            : std::to_string(left + right) + " side columns";
    }
    if (hidden.empty())
        return {};
    // The whole of it where the row has room, the gist where it has not.
    const std::string size = std::to_string(TEXT_COLUMNS) + "x" + std::to_string(screen_rows);
    std::string notice = "qmorix: " + hidden + " hidden; enlarge the terminal to " + size +
                         " or make its font smaller";
    if (static_cast<int>(notice.size()) > columns)
        notice = "qmorix: " + hidden + " hidden; enlarge to " + size;
    return notice;
}

void compose_text(const pc::Vga& vga, uint64_t frame_number, int columns, int rows,
                  CellGrid& grid, CursorState& cursor)
{
    grid.reset(columns, rows);
    cursor = CursorState{};
    const pc::VgaCrtc& crtc = vga.crtc;
    const pc::VgaAttribute& attr = vga.attribute;

    const int row_h = crtc.max_scan_line() + 1;
    const int screen_rows = text_rows(vga);
    const int words_per_row = crtc.offset() > 0 ? crtc.offset() * 2 : TEXT_COLUMNS;
    const int line_compare = crtc.line_compare();
    const bool blink = attr.blink_enabled();
    // The same phase as the VGA's: attributes blink every 16 frames.
    const bool blink_on = ((frame_number / 16) & 1) == 0;
    const bool cursor_on = !crtc.cursor_disabled() && crtc.cursor_start() <= crtc.cursor_end() &&
                           crtc.cursor_start() < row_h;
    const int cursor_at = crtc.cursor_location();

    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i)
        colours[static_cast<size_t>(i)] = dac_rgb(vga.dac.entries(), attr.dac_index(i));

    const int left = (columns - TEXT_COLUMNS) / 2;
    // A terminal one row short (the common 80 x 24) loses the top row, never the bottom one:
    // the bottom holds the browser's selection line and the viewer's status bar.
    const int top = rows >= screen_rows ? (rows - screen_rows) / 2 : rows - screen_rows;
    for (int r = 0; r < screen_rows; ++r) {
        const int term_row = top + r;
        if (term_row < 0 || term_row >= rows)
            continue;
        const int y = r * row_h + row_h / 2;
        int line = 0, base = 0;
        if (y <= line_compare) {
            line = y + crtc.preset_row_scan();
            base = crtc.start_address();
        } else {
            line = y - (line_compare + 1);
        }
        const int row_address = base + (line / row_h) * words_per_row;
        for (int c = 0; c < TEXT_COLUMNS; ++c) {
            const int term_column = left + c;
            const int address = row_address + c;
            if (cursor_on && (address & 0xffff) == cursor_at && term_column >= 0 &&
                term_column < columns) {
                cursor = CursorState{true, term_column, term_row};
            }
            if (term_column < 0 || term_column >= columns)
                continue;
            const auto cell = static_cast<size_t>(address & CELL_MASK) * 2;
            const uint8_t ch = vga.text[cell];
            const uint8_t at = vga.text[cell + 1];
            const int bg = blink ? (at >> 4) & 0x07 : at >> 4;
            Cell& out = grid.at(term_column, term_row);
            out.glyph = util::cp437_to_unicode(ch);
            if (blink && (at & 0x80) && !blink_on)
                out.glyph = U' ';
            out.fg = colours[at & 0x0f];
            out.bg = colours[static_cast<size_t>(bg)];
        }
    }
}

void compose_picture(const pc::Frame& frame, int columns, int rows, CellGrid& grid)
{
    grid.reset(columns, rows);
    if (frame.width <= 0 || frame.height <= 0 || columns <= 0 || rows <= 0)
        return;
    // The largest 4:3 area of square half-cell pixels that fits.
    int width = columns;
    int height = columns * ASPECT_H / ASPECT_W;
    if (height > rows * 2) {
        height = rows * 2;
        width = std::min(columns, height * ASPECT_W / ASPECT_H);
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int cell_rows = (height + 1) / 2;
    const int left = (columns - width) / 2;
    const int top = (rows - cell_rows) / 2;

    std::vector<int> x_from(static_cast<size_t>(width) + 1), y_from(static_cast<size_t>(height) + 1);
    for (int i = 0; i <= width; ++i)
        x_from[static_cast<size_t>(i)] = i * frame.width / width;
    for (int i = 0; i <= height; ++i)
        y_from[static_cast<size_t>(i)] = i * frame.height / height;

    auto average = [&](int px, int py) -> uint32_t {
        const int x0 = x_from[static_cast<size_t>(px)];
        const int x1 = std::max(x_from[static_cast<size_t>(px) + 1], x0 + 1);
        const int y0 = y_from[static_cast<size_t>(py)];
        const int y1 = std::max(y_from[static_cast<size_t>(py) + 1], y0 + 1);
        int r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1 && y < frame.height; ++y) {
            const uint8_t* row = &frame.pixels[static_cast<size_t>(y) * frame.width];
            for (int x = x0; x < x1 && x < frame.width; ++x) {
                const auto at = static_cast<size_t>(row[x]) * 3;
                r += frame.dac[at];
                g += frame.dac[at + 1];
                b += frame.dac[at + 2];
                ++n;
            }
        }
        if (n == 0)
            return 0;
        auto expand = [n](int sum) {
            return static_cast<uint32_t>(pc::Frame::expand6(static_cast<uint8_t>((sum + n / 2) / n)));
        };
        return expand(r) << 16 | expand(g) << 8 | expand(b);
    };

    for (int cy = 0; cy < cell_rows; ++cy) {
        for (int px = 0; px < width; ++px) {
            const uint32_t upper = average(px, cy * 2);
            const uint32_t lower = cy * 2 + 1 < height ? average(px, cy * 2 + 1) : 0;
            Cell& out = grid.at(left + px, top + cy);
            if (upper == lower) {
                out = Cell{U' ', upper, upper};
            } else {
                out = Cell{UPPER_HALF_BLOCK, upper, lower};
            }
        }
    }
}

void ScreenComposer::compose(const pc::Vga& vga, uint64_t frame_number, int columns, int rows,
                             CellGrid& grid, CursorState& cursor)
{
    if (vga.kind == pc::DisplayKind::text) {
        compose_text(vga, frame_number, columns, rows, grid, cursor);
        return;
    }
    cursor = CursorState{};
    pc::render_frame(vga, frame_number, m_frame);
    const bool same = m_frame.width == m_last.width && m_frame.height == m_last.height &&
                      m_frame.dac == m_last.dac && m_frame.pixels == m_last.pixels &&
                      m_picture.columns == columns && m_picture.rows == rows;
    if (!same) {
        compose_picture(m_frame, columns, rows, m_picture);
        std::swap(m_frame, m_last);
    }
    grid = m_picture;
}

}  // namespace host
