// The ANSI emulator over a plain 32 KB screen with guard bytes behind it.
#include "textview/ansi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace qm;

namespace {

constexpr size_t GUARD_BYTES = 256;
constexpr uint8_t GUARD = 0xa5;

struct Emulator {
    std::vector<uint8_t> memory = std::vector<uint8_t>(ANSI_SCREEN_BYTES + GUARD_BYTES, 0);
    AnsiState s;

    Emulator(uint16_t column = 1, uint16_t row = 1, uint8_t attribute = 0x07)
    {
        std::fill(memory.begin() + ANSI_SCREEN_BYTES, memory.end(), GUARD);
        s.screen = std::span<uint8_t>(memory.data(), ANSI_SCREEN_BYTES);
        s.column = column;
        s.row = row;
        s.attribute = attribute;
    }
    void write(std::string_view text) { ansi_write(s, text); }
    uint8_t ch(int column, int row) const { return memory[((row - 1) * 80 + column - 1) * 2]; }
    uint8_t attr(int column, int row) const { return memory[((row - 1) * 80 + column - 1) * 2 + 1]; }
    bool guard_intact() const
    {
        return std::all_of(memory.begin() + ANSI_SCREEN_BYTES, memory.end(),
                           [](uint8_t b) { return b == GUARD; });
    }
};

std::string esc(std::string_view sequence)
{
    return "\x1b[" + std::string(sequence);
}

// Cursor and attribute after a text, from a given cursor and attribute.
struct CursorCase {
    const char* name;
    uint16_t column, row;
    uint8_t attribute;
    std::string input;
    uint16_t want_column, want_row;
    uint8_t want_attribute;
};

}  // namespace

TEST(AnsiEmulator, CursorAndAttributeTable)
{
    const std::vector<CursorCase> cases = {
        // Cursor position: 0 counts as 1, clamps to 25 rows and 80 columns.
        {"H clamps column", 3, 3, 0x07, esc("10;90H"), 80, 10, 0x07},
        {"H alone homes", 30, 40, 0x07, esc("H"), 1, 1, 0x07},
        {"H clamps row", 1, 1, 0x07, esc("30;5H"), 5, 25, 0x07},
        {"f is H", 1, 1, 0x07, esc("7;9f"), 9, 7, 0x07},
        {"H empty row", 1, 9, 0x07, esc(";5H"), 5, 1, 0x07},
        {"H zeros", 9, 9, 0x07, esc("0;0H"), 1, 1, 0x07},
        // Up and down: B clamps to row 25 even from below it.
        {"B from row 40", 7, 40, 0x07, esc("B"), 7, 25, 0x07},
        {"A from row 40", 7, 40, 0x07, esc("A"), 7, 39, 0x07},
        {"A stops at 1", 7, 3, 0x07, esc("5A"), 7, 1, 0x07},
        {"B of 0 moves one", 7, 10, 0x07, esc("0B"), 7, 11, 0x07},
        {"C stops at 80", 5, 2, 0x07, esc("79C"), 80, 2, 0x07},
        {"D stops at 1", 5, 2, 0x07, esc("9D"), 1, 2, 0x07},
        {"C alone", 5, 2, 0x07, esc("C"), 6, 2, 0x07},
        {"D of 2", 5, 2, 0x07, esc("2D"), 3, 2, 0x07},
        // Only the first parameter is read; the rest go with the sequence.
        {"C ignores second", 5, 2, 0x07, esc("2;30C"), 7, 2, 0x07},
        // Parameters above 32767 saturate: still "as far as it goes".
        {"C huge", 5, 2, 0x07, esc("65537C"), 80, 2, 0x07},
        {"D huge", 50, 2, 0x07, esc("99999999999D"), 1, 2, 0x07},
        {"A huge", 5, 100, 0x07, esc("40000A"), 5, 1, 0x07},
        {"H huge", 5, 100, 0x07, esc("99999;99999H"), 80, 25, 0x07},
        // Select graphic rendition.
        {"m alone resets", 1, 1, 0xcf, esc("m"), 1, 1, 0x07},
        {"bold yellow on blue", 1, 1, 0x07, esc("1;33;44m"), 1, 1, 0x1e},
        {"reset blink red", 1, 1, 0x7f, esc("0;5;31m"), 1, 1, 0x84},
        {"reverse", 1, 1, 0x1e, esc("7m"), 1, 1, 0x61},
        {"reverse keeps blink", 1, 1, 0x9e, esc("7m"), 1, 1, 0xe1},
        {"empty field resets", 1, 1, 0x07, esc("1;;5m"), 1, 1, 0x87},
        {"trailing ; runs nothing", 1, 1, 0x17, esc("1;m"), 1, 1, 0x1f},
        {"fg keeps the rest", 1, 1, 0xf8, esc("32m"), 1, 1, 0xfa},
        {"bg keeps the rest", 1, 1, 0x8f, esc("46m"), 1, 1, 0xbf},
        {"unknown numbers", 1, 1, 0x5a, esc("2;4;8;38;39;48;49;100m"), 1, 1, 0x5a},
        // Control bytes: CR, LF and FF clear the background; VT does not.
        {"CR", 9, 4, 0xde, "\r", 1, 4, 0x8e},
        {"LF keeps column", 9, 4, 0xde, "\n", 9, 5, 0x8e},
        {"FF homes", 9, 4, 0xde, "\f", 1, 1, 0x8e},
        {"VT homes", 9, 4, 0xde, "\v", 1, 1, 0xde},
        // Tabs.
        {"tab from 1", 1, 3, 0x07, "\t", 8, 3, 0x07},
        {"tab from 7", 7, 3, 0x07, "\t", 8, 3, 0x07},
        {"tab from 8", 8, 3, 0x07, "\t", 16, 3, 0x07},
        {"tab from 79", 79, 3, 0x07, "\t", 80, 3, 0x07},
        {"tab from 80", 80, 3, 0x07, "\t", 1, 4, 0x07},
        // Sequences that print nothing.
        {"private mode", 5, 5, 0x07, esc("?7h"), 5, 5, 0x07},
        {"ESC swallows next", 5, 5, 0x07, "\x1b" "c", 5, 5, 0x07},
        {"unknown letter", 5, 5, 0x07, esc("5Z"), 5, 5, 0x07},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Emulator e(c.column, c.row, c.attribute);
        e.write(c.input);
        EXPECT_EQ(e.s.column, c.want_column);
        EXPECT_EQ(e.s.row, c.want_row);
        EXPECT_EQ(e.s.attribute, c.want_attribute);
        EXPECT_EQ(e.s.parse_state, ANSI_GROUND);
        EXPECT_TRUE(e.s.params().empty());
    }
}

TEST(AnsiEmulator, ColourNumbersMapToPcColours)
{
    const uint8_t pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        Emulator e(1, 1, 0x00);
        e.write(esc(std::to_string(30 + k) + "m"));
        EXPECT_EQ(e.s.attribute, pc_colour[k]);
        e.write(esc(std::to_string(40 + k) + "m"));
        EXPECT_EQ(e.s.attribute, pc_colour[k] | (pc_colour[k] << 4));
    }
}

TEST(AnsiEmulator, EraseDisplayBlanksTheFirst25RowsAndHomes)
{
    for (const char* seq : {"2J", "J", "1J"}) {
        SCOPED_TRACE(seq);
        Emulator e(40, 30, 0x1e);
        e.s.max_row = 30;
        e.memory[25 * 160] = 'Z';  // row 26 is left alone
        e.write(esc(seq));
        EXPECT_EQ(e.s.column, 1);
        EXPECT_EQ(e.s.row, 1);
        EXPECT_EQ(e.s.max_row, 30);
        EXPECT_EQ(e.ch(1, 1), ' ');
        EXPECT_EQ(e.attr(1, 1), 0x1e);
        EXPECT_EQ(e.ch(80, 25), ' ');
        EXPECT_EQ(e.attr(80, 25), 0x1e);
        EXPECT_EQ(e.ch(1, 26), 'Z');
        EXPECT_EQ(e.attr(1, 26), 0);
    }
}

TEST(AnsiEmulator, EraseLineBlanksFromCursorToEndWhateverTheParameter)
{
    for (const char* seq : {"K", "1K", "2K"}) {
        SCOPED_TRACE(seq);
        Emulator e(1, 3, 0x07);
        e.write(std::string(80, 'x'));  // fills row 3, wraps to (1, 4)
        e.s.column = 10;
        e.s.row = 3;
        e.s.attribute = 0x40;
        e.write(esc(seq));
        EXPECT_EQ(e.ch(9, 3), 'x');
        EXPECT_EQ(e.attr(9, 3), 0x07);
        for (int column = 10; column <= 80; ++column) {
            EXPECT_EQ(e.ch(column, 3), ' ');
            EXPECT_EQ(e.attr(column, 3), 0x40);
        }
        EXPECT_EQ(e.ch(1, 4), 0);
        EXPECT_EQ(e.s.column, 10);
        EXPECT_EQ(e.s.row, 3);
    }
}

TEST(AnsiEmulator, CharactersWrapAfterColumn80AndMaxRowFollows)
{
    Emulator e(1, 1, 0x1f);
    e.write(std::string(80, 'a') + "b");
    EXPECT_EQ(e.ch(80, 1), 'a');
    EXPECT_EQ(e.attr(80, 1), 0x1f);
    EXPECT_EQ(e.ch(1, 2), 'b');
    EXPECT_EQ(e.s.column, 2);
    EXPECT_EQ(e.s.row, 2);
    EXPECT_EQ(e.s.max_row, 2);
}

TEST(AnsiEmulator, CursorMovesNeverRaiseMaxRowButCharactersAndLineFeedsDo)
{
    Emulator e(1, 10, 0x07);
    e.s.max_row = 10;
    e.write(esc("20B"));
    EXPECT_EQ(e.s.row, 25);
    EXPECT_EQ(e.s.max_row, 10);
    e.write(esc("30;1H") + esc("s") + esc("u"));
    EXPECT_EQ(e.s.max_row, 10);
    e.write("x");
    EXPECT_EQ(e.s.max_row, 25);
    e.write("\n\n");
    EXPECT_EQ(e.s.max_row, 27);
    e.write("\f");
    EXPECT_EQ(e.s.max_row, 27);
}

TEST(AnsiEmulator, TabFromColumn80RaisesMaxRowAndWritesNothing)
{
    Emulator e(80, 5, 0x07);
    e.s.max_row = 5;
    e.write("\t");
    EXPECT_EQ(e.s.max_row, 6);
    EXPECT_TRUE(std::all_of(e.memory.begin(), e.memory.begin() + ANSI_SCREEN_BYTES,
                            [](uint8_t b) { return b == 0; }));
}

TEST(AnsiEmulator, BackspaceBlanksTheCellItMovesTo)
{
    Emulator e(1, 3, 0x07);
    e.memory[(1 * 80 + 79) * 2] = 'q';
    e.s.attribute = 0x2c;
    e.write("\b");
    EXPECT_EQ(e.s.column, 80);
    EXPECT_EQ(e.s.row, 2);
    EXPECT_EQ(e.ch(80, 2), ' ');
    EXPECT_EQ(e.attr(80, 2), 0x2c);

    e.s.column = 5;
    e.write("\b");
    EXPECT_EQ(e.s.column, 4);
    EXPECT_EQ(e.ch(4, 2), ' ');

    Emulator home(1, 1, 0x07);
    home.write("\b");
    EXPECT_EQ(home.s.column, 1);
    EXPECT_EQ(home.s.row, 1);
    EXPECT_EQ(home.ch(1, 1), 0);
}

TEST(AnsiEmulator, LineFeedKeepsTheColumn)
{
    Emulator e;
    e.write("AB\nC");
    EXPECT_EQ(e.ch(1, 1), 'A');
    EXPECT_EQ(e.ch(2, 1), 'B');
    EXPECT_EQ(e.ch(3, 2), 'C');
}

TEST(AnsiEmulator, EveryByteButEscAndTabIsPrintedOrControl)
{
    // Bytes 0, 1-6, 14-26, 28-255 are characters; BEL prints nothing and rings.
    Emulator e;
    int rings = 0;
    e.s.bell = [&rings] { ++rings; };
    e.write(std::string("\x00\x01\x07\x1a\x1c\xfe", 6));
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(e.ch(1, 1), 0x00);
    EXPECT_EQ(e.attr(1, 1), 0x07);
    EXPECT_EQ(e.ch(2, 1), 0x01);
    EXPECT_EQ(e.ch(3, 1), 0x1a);
    EXPECT_EQ(e.ch(4, 1), 0x1c);
    EXPECT_EQ(e.ch(5, 1), 0xfe);
    EXPECT_EQ(e.s.column, 6);
}

TEST(AnsiEmulator, SaveAndRestorePosition)
{
    Emulator e(12, 30, 0x07);
    e.write(esc("s") + esc("1;1H") + esc("u"));
    EXPECT_EQ(e.s.column, 12);
    EXPECT_EQ(e.s.row, 30);

    // Rows are stored modulo 256.
    Emulator far(3, 300, 0x07);
    far.write(esc("s") + esc("H") + esc("u"));
    EXPECT_EQ(far.s.column, 3);
    EXPECT_EQ(far.s.row, 44);
}

TEST(AnsiEmulator, RestoreBeforeAnySaveGoesToTheFirstRowAndColumn)
{
    // The saved position is (0, 0) then; the cursor lands on (1, 1) and a character there
    // stays on the screen.
    Emulator e(40, 12, 0x07);
    e.write(esc("u") + "Q");
    EXPECT_EQ(e.ch(1, 1), 'Q');
    EXPECT_EQ(e.s.column, 2);
    EXPECT_EQ(e.s.row, 1);

    // A row saved as 0 (row 256) comes back as row 1.
    Emulator wrapped(7, 256, 0x07);
    wrapped.write(esc("s") + esc("u"));
    EXPECT_EQ(wrapped.s.column, 7);
    EXPECT_EQ(wrapped.s.row, 1);
}

TEST(AnsiEmulator, NextParamTakesNumbersOffTheFront)
{
    Emulator e;
    auto set = [&e](std::string_view text) {
        std::copy(text.begin(), text.end(), e.s.params_text.begin());
        e.s.params_length = static_cast<uint8_t>(text.size());
        e.s.params_head = 0;
    };
    set("1;31");
    EXPECT_EQ(ansi_next_param(e.s), 1);
    EXPECT_EQ(ansi_next_param(e.s), 31);
    EXPECT_TRUE(e.s.params().empty());
    set(";5");
    EXPECT_EQ(ansi_next_param(e.s), 0);
    EXPECT_EQ(ansi_next_param(e.s), 5);
    set("");
    EXPECT_EQ(ansi_next_param(e.s), 0);
    set("32767;32768;123456");
    EXPECT_EQ(ansi_next_param(e.s), 32767);
    EXPECT_EQ(ansi_next_param(e.s), 32767);
    EXPECT_EQ(ansi_next_param(e.s), 32767);
}

TEST(AnsiEmulator, ParameterTextKeepsAt255Characters)
{
    // The 5 arrives as the 256th parameter character and is dropped, so no blink.
    Emulator e;
    e.write(esc(std::string(255, ';') + "5m"));
    EXPECT_EQ(e.s.attribute, 0x07);
    EXPECT_EQ(e.s.parse_state, ANSI_GROUND);
}

TEST(AnsiEmulator, SequenceStateCarriesAcrossWrites)
{
    Emulator e(10, 2, 0x07);
    e.write("\x1b[");
    EXPECT_EQ(e.s.parse_state, ANSI_IN_SEQUENCE);
    e.write("3");
    EXPECT_EQ(e.s.params(), "3");
    e.write("3");
    e.write("D");
    EXPECT_EQ(e.s.column, 1);
    e.write("\x1b");
    EXPECT_EQ(e.s.parse_state, ANSI_AFTER_ESC);
    e.write("x");
    EXPECT_EQ(e.s.parse_state, ANSI_GROUND);
    EXPECT_EQ(e.ch(1, 2), 0);
}

TEST(AnsiEmulator, EscapeInsideASequenceEndsItAndIsDropped)
{
    // The second ESC is "any other byte": it ends the first sequence, so "[5C" is printed.
    Emulator e;
    e.write("\x1b[3\x1b[5C");
    EXPECT_EQ(e.ch(1, 1), '[');
    EXPECT_EQ(e.ch(2, 1), '5');
    EXPECT_EQ(e.ch(3, 1), 'C');
}

TEST(AnsiEmulator, LastCellOfTheVirtualScreenIsWrittenAndNothingBeyond)
{
    Emulator e(63, 205, 0x1e);
    e.write("AB");
    EXPECT_EQ(e.memory[ANSI_SCREEN_BYTES - 4], 'A');
    EXPECT_EQ(e.memory[ANSI_SCREEN_BYTES - 2], 'B');
    EXPECT_EQ(e.memory[ANSI_SCREEN_BYTES - 1], 0x1e);
    e.write("CDEF" + esc("K") + "\b\b");
    e.s.column = 1;
    e.s.row = 206;
    e.write("\b" + std::string(300, 'x') + esc("J"));
    EXPECT_TRUE(e.guard_intact());
    EXPECT_GE(e.s.max_row, 206);
}

TEST(AnsiEmulator, CursorOutsideTheScreenWritesNothing)
{
    // Rows 0 and past 205 as the owner or a wrapped row counter can leave them.
    struct At {
        uint16_t column, row;
    };
    for (At at : {At{0, 0}, At{1, 0}, At{200, 255}, At{1, 65535}, At{80, 206}}) {
        SCOPED_TRACE(testing::Message() << at.column << "," << at.row);
        Emulator e(at.column, at.row, 0x07);
        e.write("xyz" + esc("K") + "\b");
        EXPECT_TRUE(e.guard_intact());
        EXPECT_TRUE(std::all_of(e.memory.begin(), e.memory.begin() + ANSI_SCREEN_BYTES,
                                [](uint8_t b) { return b == 0; }));
    }
    // Column 0 of row 1 lies before the screen; the cursor then moves on to column 1.
    Emulator e(0, 1, 0x07);
    e.write("xy");
    EXPECT_EQ(e.ch(1, 1), 'y');
    EXPECT_TRUE(e.guard_intact());
}

TEST(AnsiEmulator, HostileBytesNeverWritePastTheScreen)
{
    // Mostly sequence material, with enough line feeds to run the row counter round.
    std::mt19937 random(4);
    const std::string alphabet = "\x1b\x1b[[[;;0123456789?HfABCDJKmsuZ \t\b\n\n\n\r\f\v\x07xy";
    Emulator e;
    for (int i = 0; i < 400000; ++i)
        ansi_feed(e.s, static_cast<uint8_t>(alphabet[random() % alphabet.size()]));
    e.write(std::string(70000, '\n') + "z");
    EXPECT_TRUE(e.guard_intact());
}
