#include "host/terminal/screen_painter.h"

#include <algorithm>
#include <string_view>

#include "util/cp437.h"

namespace host {

namespace {

constexpr char32_t FULL_BLOCK = 0x2588;
constexpr char32_t NO_BREAK_SPACE = 0x00a0;

void append_number(std::string& out, int n)
{
    out += std::to_string(n);
}

int channel(uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xff);
}

uint64_t row_hash(const std::vector<Cell>& cells, size_t first, int columns)
{
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = first; i < first + static_cast<size_t>(columns); ++i) {
        for (uint64_t v : {static_cast<uint64_t>(cells[i].glyph), static_cast<uint64_t>(cells[i].fg),
                           static_cast<uint64_t>(cells[i].bg)}) {
            h ^= v;
            h *= 1099511628211ULL;
        }
    }
    return h;
}

}  // namespace

uint8_t nearest_256(uint32_t rgb)
{
    constexpr int LEVELS[6] = {0, 95, 135, 175, 215, 255};
    const int r = channel(rgb, 16), g = channel(rgb, 8), b = channel(rgb, 0);
    auto cube_index = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    const int ri = cube_index(r), gi = cube_index(g), bi = cube_index(b);
    auto distance = [&](int cr, int cg, int cb) {
        return (r - cr) * (r - cr) + (g - cg) * (g - cg) + (b - cb) * (b - cb);
    };
    const int cube_distance = distance(LEVELS[ri], LEVELS[gi], LEVELS[bi]);
    const int average = (r + g + b) / 3;
    const int grey = average > 238 ? 23 : average < 8 ? 0 : (average - 3) / 10;
    const int grey_value = 8 + 10 * grey;
    if (distance(grey_value, grey_value, grey_value) < cube_distance)
        return static_cast<uint8_t>(232 + grey);
    return static_cast<uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

Cell ScreenPainter::normalise(const Cell& c) const
{
    Cell n = c;
    // Only glyphs we compose ever reach the terminal: a control character here would be a
    // sequence of its own.
    if (n.glyph < 0x20 || (n.glyph >= 0x7f && n.glyph < 0xa0))
        n.glyph = U'?';
    if (n.glyph == NO_BREAK_SPACE)
        n.glyph = U' ';
    if (m_depth == ColourDepth::indexed256) {
        if (n.fg < DEFAULT_COLOUR)
            n.fg = nearest_256(n.fg);
        if (n.bg < DEFAULT_COLOUR)
            n.bg = nearest_256(n.bg);
    }
    if (n.glyph == U' ')
        n.fg = ANY_COLOUR;
    else if (n.glyph == FULL_BLOCK)
        n.bg = ANY_COLOUR;
    return n;
}

void ScreenPainter::paint(const CellGrid& next, const CursorState& cursor, std::string& out)
{
    const Cell blank = normalise(Cell{});
    if (!m_valid || next.columns != m_columns || next.rows != m_rows) {
        m_columns = next.columns;
        m_rows = next.rows;
        out += "\x1b[0m\x1b[H\x1b[2J";
        m_state.shown.assign(next.cells.size(), blank);
        m_state.fg = m_state.bg = DEFAULT_COLOUR;
        m_state.column = m_state.row = 0;
        m_valid = true;
    }
    m_next.resize(next.cells.size());
    for (size_t i = 0; i < next.cells.size(); ++i)
        m_next[i] = normalise(next.cells[i]);

    if (m_next != m_state.shown) {
        if (m_cursor_shown) {
            out += "\x1b[?25l";
            m_cursor_shown = false;
        }
        int top = 0, bottom = 0, by = 0;
        if (find_scroll(m_next, top, bottom, by)) {
            // Try both ways and send the shorter: a shift pays off only when enough rows
            // would otherwise be redrawn.
            State plain = m_state;
            std::string plain_bytes;
            paint_cells(m_next, plain, plain_bytes);
            State shifted = m_state;
            std::string shifted_bytes;
            scroll(top, bottom, by, shifted, shifted_bytes);
            paint_cells(m_next, shifted, shifted_bytes);
            if (shifted_bytes.size() < plain_bytes.size()) {
                out += shifted_bytes;
                m_state = std::move(shifted);
            } else {
                out += plain_bytes;
                m_state = std::move(plain);
            }
        } else {
            paint_cells(m_next, m_state, out);
        }
    }

    const bool show = cursor.visible && cursor.column >= 0 && cursor.column < m_columns &&
                      cursor.row >= 0 && cursor.row < m_rows;
    if (show) {
        if (m_state.column != cursor.column || m_state.row != cursor.row) {
            m_state.column = -1;  // a real move, never a rewrite of cells
            move_to(cursor.column, cursor.row, m_next, m_state, out);
        }
        if (!m_cursor_shown) {
            out += "\x1b[?25h";
            m_cursor_shown = true;
        }
    } else if (m_cursor_shown) {
        out += "\x1b[?25l";
        m_cursor_shown = false;
    }
}

void ScreenPainter::paint_cells(const std::vector<Cell>& next, State& s, std::string& out) const
{
    for (int row = 0; row < m_rows; ++row) {
        const size_t base = static_cast<size_t>(row) * m_columns;
        for (int column = 0; column < m_columns; ++column) {
            const Cell& c = next[base + column];
            if (c == s.shown[base + column])
                continue;
            move_to(column, row, next, s, out);
            set_colours(c, s, out);
            util::append_utf8(out, c.glyph);
            s.shown[base + column] = c;
            // After the last column the terminal holds a pending wrap: the position is
            // not one a relative move can start from.
            s.column = column + 1 < m_columns ? column + 1 : -1;
        }
    }
}

void ScreenPainter::move_to(int column, int row, const std::vector<Cell>& next, State& s,
                            std::string& out) const
{
    if (s.row == row && s.column == column)
        return;
    if (s.row == row && s.column >= 0 && column > s.column) {
        const int gap = column - s.column;
        // Rewriting a few unchanged cells in the current colours is shorter than a move.
        const size_t base = static_cast<size_t>(row) * m_columns;
        bool rewrite = gap <= 3;
        for (int x = s.column; rewrite && x < column; ++x) {
            const Cell& c = next[base + x];
            rewrite = c.glyph < 0x80 && (c.fg == ANY_COLOUR || c.fg == s.fg) &&
                      (c.bg == ANY_COLOUR || c.bg == s.bg);
        }
        if (rewrite) {
            for (int x = s.column; x < column; ++x)
                util::append_utf8(out, next[base + x].glyph);
        } else {
            out += "\x1b[";
            if (gap > 1)
                append_number(out, gap);
            out += 'C';
        }
    } else {
        out += "\x1b[";
        if (row > 0 || column > 0)
            append_number(out, row + 1);
        if (column > 0) {
            out += ';';
            append_number(out, column + 1);
        }
        out += 'H';
    }
    s.column = column;
    s.row = row;
}

void ScreenPainter::set_colours(const Cell& c, State& s, std::string& out) const
{
    const bool fg = c.fg != ANY_COLOUR && c.fg != s.fg;
    const bool bg = c.bg != ANY_COLOUR && c.bg != s.bg;
    if (!fg && !bg)
        return;
    out += "\x1b[";
    if (fg) {
        append_colour(c.fg, true, out);
        s.fg = c.fg;
    }
    if (bg) {
        if (fg)
            out += ';';
        append_colour(c.bg, false, out);
        s.bg = c.bg;
    }
    out += 'm';
}

void ScreenPainter::append_colour(uint32_t colour, bool foreground, std::string& out) const
{
    if (colour == DEFAULT_COLOUR) {
        out += foreground ? "39" : "49";
        return;
    }
    out += foreground ? "38;" : "48;";
    if (m_depth == ColourDepth::indexed256) {
        out += "5;";
        append_number(out, static_cast<int>(colour));
        return;
    }
    out += "2;";
    append_number(out, channel(colour, 16));
    out += ';';
    append_number(out, channel(colour, 8));
    out += ';';
    append_number(out, channel(colour, 0));
}

void ScreenPainter::scroll(int top, int bottom, int by, State& s, std::string& out) const
{
    // Lines a scroll exposes take the current background: make it the default one, which is
    // what the shown grid then holds for them.
    if (s.fg != DEFAULT_COLOUR || s.bg != DEFAULT_COLOUR) {
        out += "\x1b[0m";
        s.fg = s.bg = DEFAULT_COLOUR;
    }
    // Index and reverse index at a margin scroll on every VT100 descendant, the Linux console
    // included, which lacks the SU and SD sequences.
    out += "\x1b[";
    append_number(out, top + 1);
    out += ';';
    append_number(out, bottom + 1);
    out += 'r';
    out += "\x1b[";
    append_number(out, (by > 0 ? bottom : top) + 1);
    out += 'H';
    for (int i = 0; i < (by > 0 ? by : -by); ++i)
        out += by > 0 ? "\x1b" "D" : "\x1b" "M";
    out += "\x1b[r";  // margins back to the whole screen; the cursor goes home
    s.column = 0;
    s.row = 0;

    const Cell blank = normalise(Cell{});
    const auto cols = static_cast<size_t>(m_columns);
    std::vector<Cell> moved(s.shown);
    for (int row = top; row <= bottom; ++row) {
        const int from = row + by;
        for (size_t x = 0; x < cols; ++x)
            moved[row * cols + x] =
                from >= top && from <= bottom ? s.shown[from * cols + x] : blank;
    }
    s.shown = std::move(moved);
}

bool ScreenPainter::find_scroll(const std::vector<Cell>& next, int& top, int& bottom,
                                int& by) const
{
    if (m_rows < 3)
        return false;
    std::vector<uint64_t> now(static_cast<size_t>(m_rows)), was(static_cast<size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r) {
        now[r] = row_hash(next, static_cast<size_t>(r) * m_columns, m_columns);
        was[r] = row_hash(m_state.shown, static_cast<size_t>(r) * m_columns, m_columns);
    }
    int best_by = 0, best_count = 0;
    for (int d = 1; d < m_rows; ++d) {
        for (int candidate : {d, -d}) {
            int count = 0;
            for (int r = 0; r < m_rows; ++r) {
                const int from = r + candidate;
                // Only rows that change and that the shift would bring count.
                if (from >= 0 && from < m_rows && now[r] == was[from] && now[r] != was[r])
                    ++count;
            }
            if (count > best_count) {
                best_count = count;
                best_by = candidate;
            }
        }
    }
    if (best_count < 2)
        return false;
    top = m_rows;
    bottom = -1;
    for (int r = 0; r < m_rows; ++r) {
        const int from = r + best_by;
        if (from >= 0 && from < m_rows && now[r] == was[from] && now[r] != was[r]) {
            top = std::min(top, std::min(r, from));
            bottom = std::max(bottom, std::max(r, from));
        }
    }
    by = best_by;
    return bottom > top;
}

}  // namespace host
