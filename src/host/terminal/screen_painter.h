// Keeps what the terminal shows as a grid of cells and turns a new grid into the fewest
// bytes that make the terminal show it: only changed cells, with short cursor moves and only
// the colour changes needed, and whole-screen shifts as terminal scrolls. An unchanged grid
// costs nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// 24-bit 0xRRGGBB, or the terminal's own default colour.
constexpr uint32_t DEFAULT_COLOUR = 0x1000000;
// Normalised away: a blank shows no foreground, a full block no background.
constexpr uint32_t ANY_COLOUR = 0x2000000;

struct Cell {
    char32_t glyph = U' ';
    uint32_t fg = DEFAULT_COLOUR;
    uint32_t bg = DEFAULT_COLOUR;
    bool operator==(const Cell&) const = default;
};

struct CellGrid {
    int columns = 0;
    int rows = 0;
    std::vector<Cell> cells;

    void reset(int c, int r)
    {
        columns = c;
        rows = r;
        cells.assign(static_cast<size_t>(c) * static_cast<size_t>(r), Cell{});
    }
    Cell& at(int column, int row) { return cells[static_cast<size_t>(row) * columns + column]; }
    const Cell& at(int column, int row) const
    {
        return cells[static_cast<size_t>(row) * columns + column];
    }
};

struct CursorState {
    bool visible = false;
    int column = 0;
    int row = 0;
};

enum class ColourDepth : uint8_t { direct, indexed256 };

// The xterm 256-colour palette entry nearest to a 24-bit colour (the 6x6x6 cube and the grey
// ramp; the 16 themeable colours are never used).
uint8_t nearest_256(uint32_t rgb);

class ScreenPainter {
public:
    explicit ScreenPainter(ColourDepth depth) : m_depth(depth) {}

    // The terminal's content is unknown (just entered, resized, redrawn by someone else): the
    // next paint clears it and draws everything.
    void invalidate() { m_valid = false; }

    // Appends to `out` what takes the terminal from the last painted grid to `next` with the
    // cursor as given. Expects the SGR state, the cursor and the scroll margins to be as the
    // painter left them.
    void paint(const CellGrid& next, const CursorState& cursor, std::string& out);

private:
    struct State {
        std::vector<Cell> shown;
        uint32_t fg = DEFAULT_COLOUR;
        uint32_t bg = DEFAULT_COLOUR;
        int column = -1;  // the terminal cursor; -1: unknown
        int row = -1;
    };

    Cell normalise(const Cell& c) const;
    void paint_cells(const std::vector<Cell>& next, State& s, std::string& out) const;
    // Shifts the rows top..bottom of the terminal by `by` (positive: content moves up).
    void scroll(int top, int bottom, int by, State& s, std::string& out) const;
    void move_to(int column, int row, const std::vector<Cell>& next, State& s,
                 std::string& out) const;
    void set_colours(const Cell& c, State& s, std::string& out) const;
    void append_colour(uint32_t colour, bool foreground, std::string& out) const;
    // The best whole-screen shift from the shown rows to `next`: true and its rows and
    // distance, or false when no shift would help.
    bool find_scroll(const std::vector<Cell>& next, int& top, int& bottom, int& by) const;

    ColourDepth m_depth;
    bool m_valid = false;
    int m_columns = 0;
    int m_rows = 0;
    State m_state;
    bool m_cursor_shown = true;  // as the terminal was handed to us
    std::vector<Cell> m_next;
};

}  // namespace host
