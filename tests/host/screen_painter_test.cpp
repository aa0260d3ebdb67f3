// The difference painter, checked by replaying what it sends on a small model of a terminal:
// after every paint the model must show the grid, and what it sends must be small.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/terminal/screen_painter.h"

namespace {

using host::Cell;
using host::CellGrid;
using host::ColourDepth;
using host::CursorState;
using host::ScreenPainter;

constexpr uint32_t DEFAULT = host::DEFAULT_COLOUR;

// A terminal that understands exactly the sequences the painter may send, and fails the test
// on any other.
struct ModelTerminal {
    int columns, rows;
    std::vector<Cell> cells;
    uint32_t fg = DEFAULT, bg = DEFAULT;
    int column = 0, row = 0;
    bool pending_wrap = false;
    bool cursor_visible = true;
    int top = 0, bottom;
    bool indexed = false;

    ModelTerminal(int c, int r) : columns(c), rows(r), cells(static_cast<size_t>(c * r)), bottom(r - 1) {}

    Cell& at(int c, int r) { return cells[static_cast<size_t>(r * columns + c)]; }

    void scroll_region(int by)
    {
        std::vector<Cell> old = cells;
        for (int r = top; r <= bottom; ++r)
            for (int c = 0; c < columns; ++c) {
                int from = r + by;
                at(c, r) = from >= top && from <= bottom ? old[static_cast<size_t>(from * columns + c)]
                                                         : Cell{U' ', DEFAULT, bg};
            }
    }

    void sgr(const std::vector<int>& p)
    {
        for (size_t i = 0; i < p.size(); ++i) {
            int v = p[i];
            if (v == 0) {
                fg = bg = DEFAULT;
            } else if (v == 39) {
                fg = DEFAULT;
            } else if (v == 49) {
                bg = DEFAULT;
            } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
                uint32_t colour = 0;
                if (p[i + 1] == 2 && i + 4 < p.size()) {
                    colour = static_cast<uint32_t>(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
                    i += 4;
                } else if (p[i + 1] == 5 && i + 2 < p.size()) {
                    colour = static_cast<uint32_t>(p[i + 2]);
                    i += 2;
                } else {
                    ADD_FAILURE() << "bad colour";
                }
                (v == 38 ? fg : bg) = colour;
            } else {
                ADD_FAILURE() << "unexpected SGR " << v;
            }
        }
    }

    void apply(const std::string& s)
    {
        size_t i = 0;
        while (i < s.size()) {
            auto b = static_cast<uint8_t>(s[i]);
            if (b == 0x1b) {
                ASSERT_LT(i + 1, s.size());
                char k = s[i + 1];
                if (k == 'D' || k == 'M') {
                    if (k == 'D' && row == bottom)
                        scroll_region(1);
                    else if (k == 'M' && row == top)
                        scroll_region(-1);
                    else
                        row += k == 'D' ? 1 : -1;
                    pending_wrap = false;
                    i += 2;
                    continue;
                }
                ASSERT_EQ(k, '[') << "unknown escape at " << i;
                size_t j = i + 2;
                bool private_mode = j < s.size() && s[j] == '?';
                if (private_mode)
                    ++j;
                std::vector<int> p(1, 0);
                bool any = false;
                while (j < s.size() && (isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';')) {
                    if (s[j] == ';')
                        p.push_back(0);
                    else
                        p.back() = p.back() * 10 + (s[j] - '0'), any = true;
                    ++j;
                }
                ASSERT_LT(j, s.size());
                char f = s[j];
                i = j + 1;
                if (private_mode) {
                    ASSERT_EQ(p[0], 25);
                    cursor_visible = f == 'h';
                    continue;
                }
                switch (f) {
                case 'H':
                    row = std::max(p[0], 1) - 1;
                    column = p.size() > 1 ? std::max(p[1], 1) - 1 : 0;
                    pending_wrap = false;
                    break;
                case 'C':
                    column = std::min(columns - 1, column + (any ? p[0] : 1));
                    pending_wrap = false;
                    break;
                case 'm':
                    sgr(p);
                    break;
                case 'J':
                    ASSERT_EQ(p[0], 2);
                    for (Cell& c : cells)
                        c = Cell{U' ', DEFAULT, bg};
                    break;
                case 'r':
                    top = any ? p[0] - 1 : 0;
                    bottom = any && p.size() > 1 ? p[1] - 1 : rows - 1;
                    row = column = 0;
                    pending_wrap = false;
                    break;
                default:
                    FAIL() << "unexpected CSI " << f;
                }
                continue;
            }
            ASSERT_GE(b, 0x20) << "control byte sent";
            // One UTF-8 character.
            size_t len = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
            char32_t cp = len == 1 ? b : (b & (0x3f >> (len - 1)));
            for (size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3f);
            i += len;
            if (pending_wrap) {
                column = 0;
                if (row == bottom)
                    scroll_region(1);
                else
                    ++row;
                pending_wrap = false;
            }
            at(column, row) = Cell{cp, fg, bg};
            if (column == columns - 1)
                pending_wrap = true;
            else
                ++column;
        }
    }

    // Whether the model shows the grid (a blank's foreground and a full block's background
    // cannot be seen).
    void expect_shows(const CellGrid& grid, ColourDepth depth) const
    {
        auto colour = [&](uint32_t c) {
            return depth == ColourDepth::indexed256 && c < DEFAULT ? host::nearest_256(c) : c;
        };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const Cell& want = grid.at(c, r);
                const Cell& got = cells[static_cast<size_t>(r * columns + c)];
                SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
                ASSERT_EQ(got.glyph, want.glyph);
                if (want.glyph != U' ' && want.glyph != 0x2588) {
                    ASSERT_EQ(got.fg, colour(want.fg));
                }
                if (want.glyph != 0x2588) {
                    ASSERT_EQ(got.bg, colour(want.bg));
                } else {
                    ASSERT_EQ(got.fg, colour(want.fg));
                }
            }
    }
};

CellGrid random_grid(std::mt19937& rng, int columns, int rows)
{
    const char32_t glyphs[] = {U'A', U'b', U' ', 0x2588, 0x2591, 0x2580, U'#'};
    const uint32_t colours[] = {0x000000, 0xaa0000, 0x00aa00, 0x5555ff, 0xffffff, DEFAULT};
    CellGrid g;
    g.reset(columns, rows);
    for (Cell& c : g.cells)
        c = Cell{glyphs[rng() % 7], colours[rng() % 6], colours[rng() % 6]};
    return g;
}

TEST(ScreenPainter, ModelTerminalShowsEveryPaintedFrame)
{
    for (ColourDepth depth : {ColourDepth::direct, ColourDepth::indexed256}) {
        std::mt19937 rng(7);
        ScreenPainter painter(depth);
        ModelTerminal term(30, 12);
        CellGrid grid = random_grid(rng, 30, 12);
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE(step);
            switch (rng() % 4) {
            case 0:  // a few cells change
                for (int k = 0; k < 5; ++k)
                    grid.cells[rng() % grid.cells.size()] = random_grid(rng, 1, 1).cells[0];
                break;
            case 1: {  // the rows above a fixed last row move by a few rows, new rows come in
                int by = static_cast<int>(rng() % 5) - 2;
                CellGrid fresh = random_grid(rng, 30, 12);
                CellGrid moved = grid;
                for (int r = 0; r < 11; ++r)
                    for (int c = 0; c < 30; ++c)
                        moved.at(c, r) = r + by >= 0 && r + by < 11 ? grid.at(c, r + by) : fresh.at(c, r);
                grid = moved;
                break;
            }
            case 2:
                grid = random_grid(rng, 30, 12);
                break;
            default:  // nothing changes
                break;
            }
            CursorState cursor{rng() % 2 == 0, static_cast<int>(rng() % 30), static_cast<int>(rng() % 12)};
            std::string out;
            painter.paint(grid, cursor, out);
            term.apply(out);
            term.expect_shows(grid, depth);
            EXPECT_EQ(term.cursor_visible, cursor.visible);
            if (cursor.visible) {
                EXPECT_EQ(term.column, cursor.column);
                EXPECT_EQ(term.row, cursor.row);
            }
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(ScreenPainter, IdenticalFrameSendsNothingAndOneCellSendsOnlyThatCell)
{
    ScreenPainter painter(ColourDepth::direct);
    CellGrid grid;
    grid.reset(80, 25);
    for (Cell& c : grid.cells)
        c = Cell{U'.', 0xaaaaaa, 0x0000aa};
    std::string out;
    painter.paint(grid, CursorState{}, out);
    EXPECT_GT(out.size(), 2000u);

    out.clear();
    painter.paint(grid, CursorState{}, out);
    EXPECT_EQ(out, "");

    grid.at(4, 2).glyph = U'x';
    painter.paint(grid, CursorState{}, out);
    EXPECT_EQ(out, "\x1b[3;5Hx");

    out.clear();
    grid.at(5, 2) = Cell{U'y', 0xffff55, 0x0000aa};
    painter.paint(grid, CursorState{}, out);
    EXPECT_EQ(out, "\x1b[38;2;255;255;85my");  // the cursor is already there
}

TEST(ScreenPainter, FallsBackTo256Colours)
{
    EXPECT_EQ(host::nearest_256(0x000000), 16);
    EXPECT_EQ(host::nearest_256(0xffffff), 231);
    EXPECT_EQ(host::nearest_256(0xaa0000), 124);  // VGA red: cube level 175 is nearest
    EXPECT_EQ(host::nearest_256(0x555555), 240);  // dark grey: the grey ramp is nearer

    ScreenPainter painter(ColourDepth::indexed256);
    CellGrid grid;
    grid.reset(4, 1);
    grid.at(0, 0) = Cell{U'A', 0xaa0000, 0x000000};
    grid.at(1, 0) = Cell{U'B', 0xab0101, 0x010101};  // maps to the same entries: no change
    std::string out;
    painter.paint(grid, CursorState{}, out);
    EXPECT_NE(out.find("\x1b[38;5;124;48;5;16mAB"), std::string::npos) << out;
    EXPECT_EQ(out.find("38;2;"), std::string::npos);
}

TEST(ScreenPainter, ScrolledScreenIsSentAsATerminalScroll)
{
    // A colourful 80x25 picture whose top 24 rows move up one row while the status row stays:
    // the painter scrolls the terminal and draws one new row.
    std::mt19937 rng(3);
    ScreenPainter painter(ColourDepth::direct);
    ModelTerminal term(80, 25);
    CellGrid picture = random_grid(rng, 80, 60);
    auto view = [&](int first) {
        CellGrid g;
        g.reset(80, 25);
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 80; ++c)
                g.at(c, r) = picture.at(c, first + r);
        for (int c = 0; c < 80; ++c)
            g.at(c, 24) = Cell{U'=', 0xffffff, 0xaa5500};
        return g;
    };
    std::string full;
    painter.paint(view(0), CursorState{}, full);
    term.apply(full);
    for (int first = 1; first < 10; ++first) {
        std::string out;
        painter.paint(view(first), CursorState{}, out);
        term.apply(out);
        term.expect_shows(view(first), ColourDepth::direct);
        EXPECT_NE(out.find("\x1b" "D"), std::string::npos);
        EXPECT_LT(out.size() * 10, full.size()) << "scroll frame of " << out.size() << " bytes";
    }
    for (int first = 8; first >= 0; --first) {
        std::string out;
        painter.paint(view(first), CursorState{}, out);
        term.apply(out);
        term.expect_shows(view(first), ColourDepth::direct);
        EXPECT_NE(out.find("\x1b" "M"), std::string::npos);
        EXPECT_LT(out.size() * 10, full.size());
    }
}

TEST(ScreenPainter, ControlCharactersNeverReachTheTerminal)
{
    ScreenPainter painter(ColourDepth::direct);
    CellGrid grid;
    grid.reset(3, 1);
    grid.at(0, 0).glyph = 0x1b;
    grid.at(1, 0).glyph = 0x9b;  // the 8-bit CSI
    grid.at(2, 0).glyph = 0x07;
    std::string out;
    painter.paint(grid, CursorState{}, out);
    EXPECT_EQ(out.find('\a'), std::string::npos);
    EXPECT_NE(out.find("???"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\x1b'), 4);  // our own: reset, home, clear, cursor
}

}  // namespace
