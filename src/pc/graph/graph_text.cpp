// Text: the built-in 8 x 8 bitmap font at sizes 1 to 10 and the stroked fonts loaded from
// ".CHR" files, horizontal or turned a quarter counter-clockwise (reading upwards), placed by
// the justification around the given point.
#include <algorithm>

#include "data/vga_fonts.h"
#include "pc/graph/graph.h"
#include "pc/graph/stroked_font.h"

namespace pc {

namespace {

constexpr int GLYPH = 8;
constexpr int MAX_CHAR_SIZE = 10;
constexpr const char* FONT_FILES[MAX_STROKED_FONT + 1] = {
    "", "TRIP", "LITT", "SANS", "GOTH", "SCRI", "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};

// Scale of a stroked font at each size, as multiplier and divisor; size 4 is the font's own.
struct Scale {
    int mult;
    int div;
};
constexpr Scale STROKE_SCALE[MAX_CHAR_SIZE + 1] = {{1, 1}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                                   {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};

}  // namespace

const StrokedFont* Graph::stroked_font() const
{
    return m_text.font > 0 && m_text.font <= MAX_STROKED_FONT ? m_fonts[m_text.font].get() : nullptr;
}

bool Graph::load_font(int font)
{
    if (m_fonts[font])
        return true;
    std::string file = std::string(FONT_FILES[font]) + ".CHR";
    std::string path = m_path;
    if (!path.empty() && path.back() != '\\' && path.back() != ':')
        path += '\\';
    std::vector<uint8_t> data;
    FileStatus status = m_device.read_file(path + file, data);
    m_error_name = file;
    if (status != FileStatus::ok) {
        set_error(status == FileStatus::not_found ? gr::FONT_NOT_FOUND : gr::IO_ERROR);
        return false;
    }
    m_fonts[font] = StrokedFont::parse(data);
    if (!m_fonts[font]) {
        set_error(gr::INVALID_FONT);
        return false;
    }
    return true;
}

void Graph::SetTextStyle(int font, int direction, int char_size)
{
    m_text.direction = direction == 1 ? 1 : 0;
    bool usable = true;
    if (font < 0 || font > MAX_STROKED_FONT) {
        set_error(gr::INVALID_FONT_NUM);
        usable = false;
    } else if (font > 0) {
        usable = load_font(font);
    }
    if (!usable) {
        // A font that cannot be used falls back to the built-in one at size 1.
        m_text.font = 0;
        m_text.char_size = 1;
        return;
    }
    m_text.font = font;
    int lowest = font == 0 ? 1 : 0;
    m_text.char_size = std::clamp(char_size, lowest, MAX_CHAR_SIZE);
}

void Graph::SetTextJustify(int horiz, int vert)
{
    if (horiz < 0 || horiz > 2 || vert < 0 || vert > 2) {
        set_error(gr::ERROR);
        return;
    }
    m_text.horiz = horiz;
    m_text.vert = vert;
}

int Graph::TextWidth(std::string_view text) const
{
    if (const StrokedFont* font = stroked_font()) {
        int64_t units = 0;
        for (char c : text)
            units += font->width(static_cast<uint8_t>(c));
        const Scale& s = STROKE_SCALE[m_text.char_size];
        return static_cast<int>(units * s.mult / s.div);
    }
    return static_cast<int>(text.size()) * GLYPH * m_text.char_size;
}

int Graph::TextHeight(std::string_view) const
{
    if (const StrokedFont* font = stroked_font()) {
        const Scale& s = STROKE_SCALE[m_text.char_size];
        return font->capital_top() * s.mult / s.div;
    }
    return GLYPH * m_text.char_size;
}

void Graph::OutTextXY(int x, int y, std::string_view text)
{
    if (!m_active || text.empty())
        return;
    int along = TextWidth(text);
    int across = TextHeight(text);
    bool vertical = m_text.direction == 1;
    int box_w = vertical ? across : along;
    int box_h = vertical ? along : across;
    int left = m_view.x1 + x - (m_text.horiz == 1 ? box_w / 2 : m_text.horiz == 2 ? box_w : 0);
    int top = m_view.y1 + y - (m_text.vert == 1 ? box_h / 2 : m_text.vert == 0 ? box_h : 0);
    if (stroked_font())
        draw_stroked_text(left, top, text);
    else
        draw_bitmap_text(left, top, text);
}

void Graph::OutText(std::string_view text)
{
    OutTextXY(m_cp.x, m_cp.y, text);
    if (m_text.direction == 0 && m_text.horiz == 0)
        m_cp.x += TextWidth(text);
}

void Graph::draw_bitmap_text(int sx, int sy, std::string_view text)
{
    int size = m_text.char_size;
    int cell = GLYPH * size;
    int count = static_cast<int>(text.size());
    bool vertical = m_text.direction == 1;
    int colour = m_color & 15;
    for (int i = 0; i < count; ++i) {
        int cell_x = vertical ? sx : sx + i * cell;
        int cell_y = vertical ? sy + (count - 1 - i) * cell : sy;
        // With clipping on, a character that does not fit the viewport whole is left out.
        if (m_view.clip && (cell_x < m_view.x1 || cell_y < m_view.y1 ||
                            cell_x + cell - 1 > m_view.x2 || cell_y + cell - 1 > m_view.y2))
            continue;
        const uint8_t* glyph = &data::VGA_FONT_8X8[static_cast<uint8_t>(text[i]) * GLYPH];
        for (int row = 0; row < GLYPH; ++row) {
            for (int col = 0; col < GLYPH; ++col) {
                if (!((glyph[row] >> (7 - col)) & 1))
                    continue;
                int px = vertical ? row : col;
                int py = vertical ? GLYPH - 1 - col : row;
                for (int dy = 0; dy < size; ++dy)
                    for (int dx = 0; dx < size; ++dx)
                        plot(cell_x + px * size + dx, cell_y + py * size + dy, colour);
            }
        }
    }
}

void Graph::draw_stroked_text(int sx, int sy, std::string_view text)
{
    const StrokedFont* font = stroked_font();
    const Scale& s = STROKE_SCALE[m_text.char_size];
    auto scale = [&](int64_t v) { return static_cast<int>(v * s.mult / s.div); };
    bool vertical = m_text.direction == 1;
    int capital = scale(font->capital_top());
    int length = TextWidth(text);
    // Strokes are solid thin lines in copy mode whatever the line settings are.
    uint16_t bits = m_line_bits;
    int thickness = m_line.thickness;
    WriteMode mode = m_write_mode;
    m_line_bits = 0xffff;
    m_line.thickness = 1;
    m_write_mode = WriteMode::copy;
    auto to_screen = [&](int64_t pen, int gx, int gy) {
        if (vertical)
            return PointType{sx + capital - scale(gy), sy + length - scale(pen + gx)};
        return PointType{sx + scale(pen + gx), sy + capital - scale(gy)};
    };
    int64_t pen = 0;
    for (char c : text) {
        auto ch = static_cast<uint8_t>(c);
        PointType at = to_screen(pen, 0, 0);
        for (const StrokedFont::Stroke& stroke : font->strokes(ch)) {
            PointType to = to_screen(pen, stroke.x, stroke.y);
            if (stroke.draw)
                line_abs(at.x, at.y, to.x, to.y);
            at = to;
        }
        pen += font->width(ch);
    }
    m_line_bits = bits;
    m_line.thickness = thickness;
    m_write_mode = mode;
}

}  // namespace pc
