// The VGA's display as terminal cells: colours through the palette and the DAC, blink,
// display start and split screen by rows, the cursor, and pictures as half blocks.
#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "host/terminal/screen_composer.h"
#include "pc/machine.h"

namespace {

using host::Cell;
using host::CellGrid;
using host::CursorState;

class ScreenComposer : public testing::Test {
protected:
    ScreenComposer()
        : m_host({}, [](std::string_view) {}, [](std::string_view) {}),
          m_machine(pc::Profile{}, m_host, "/", "/")
    {
    }

    pc::Vga& vga() { return m_machine.vga(); }

    void put(int column, int row, uint8_t ch, uint8_t attr)
    {
        size_t at = static_cast<size_t>((row * 80 + column) * 2);
        vga().text[at] = ch;
        vga().text[at + 1] = attr;
    }

    void crtc(int index, int value)
    {
        m_machine.out(0x3d4, static_cast<uint8_t>(index));
        m_machine.out(0x3d5, static_cast<uint8_t>(value));
    }

    // Composes into an 80x25 terminal.
    CellGrid compose(uint64_t frame = 0)
    {
        CellGrid grid;
        host::compose_text(vga(), frame, 80, 25, grid, m_cursor);
        return grid;
    }

    host::HeadlessHost m_host;
    pc::Machine m_machine;
    CursorState m_cursor;
};

TEST_F(ScreenComposer, ColoursComeThroughThePaletteAndTheDac)
{
    put(0, 0, 'A', 0x1e);
    put(1, 0, 0xdb, 0x07);
    put(2, 0, 0x01, 0x07);
    CellGrid g = compose();
    EXPECT_EQ(g.at(0, 0), (Cell{U'A', 0xffff55, 0x0000aa}));
    EXPECT_EQ(g.at(1, 0).glyph, U'\u2588');
    EXPECT_EQ(g.at(2, 0).glyph, U'\u263a');

    // A fade step: the DAC entry that colour 1 goes through gets darker, and so does the cell.
    const uint8_t half_blue[3] = {0, 0, 21};
    vga().dac.load(vga().attribute.dac_index(1), half_blue);
    EXPECT_EQ(compose().at(0, 0).bg, 0x000055u);
}

TEST_F(ScreenComposer, BlinkFollowsTheAttributeControllerAndTheFrameCounter)
{
    put(0, 0, 'B', 0xc1);  // blinking, background red (or bright red), foreground blue
    ASSERT_TRUE(vga().attribute.blink_enabled());
    EXPECT_EQ(compose(0).at(0, 0), (Cell{U'B', 0x0000aa, 0xaa0000}));
    EXPECT_EQ(compose(16).at(0, 0).glyph, U' ');
    EXPECT_EQ(compose(32).at(0, 0).glyph, U'B');

    vga().attribute.set_reg(0x10, static_cast<uint8_t>(vga().attribute.reg(0x10) & ~0x08));
    EXPECT_EQ(compose(16).at(0, 0), (Cell{U'B', 0x0000aa, 0xff5555}));
}

TEST_F(ScreenComposer, DisplayStartAndSplitScreenByRows)
{
    for (int row = 0; row < 60; ++row)
        put(0, row, static_cast<uint8_t>('0' + row % 64), 0x07);
    // The text viewer's set-up: display start at row 5, status bar (row 0 of the text memory)
    // below line compare 384.
    crtc(0x0c, (5 * 80) >> 8);
    crtc(0x0d, (5 * 80) & 0xff);
    crtc(0x18, 384 & 0xff);
    crtc(0x07, (m_machine.vga().crtc.reg(0x07) & ~0x10) | 0x10);
    crtc(0x09, m_machine.vga().crtc.reg(0x09) & ~0x40);
    ASSERT_EQ(vga().crtc.line_compare(), 384);

    struct Case {
        int preset;
        int first_row;  // the text memory row on terminal row 0
    };
    for (Case c : {Case{0, 5}, Case{7, 5}, Case{8, 6}, Case{15, 6}}) {
        SCOPED_TRACE(c.preset);
        crtc(0x08, c.preset);
        CellGrid g = compose();
        EXPECT_EQ(g.at(0, 0).glyph, static_cast<char32_t>('0' + c.first_row));
        EXPECT_EQ(g.at(0, 23).glyph, static_cast<char32_t>('0' + c.first_row + 23));
        EXPECT_EQ(g.at(0, 24).glyph, U'0');  // the status bar stays on the last row
    }
}

TEST_F(ScreenComposer, CursorWhereTheCrtcPutsItAndHiddenWhenItSaysSo)
{
    crtc(0x0e, (2 * 80 + 7) >> 8);
    crtc(0x0f, (2 * 80 + 7) & 0xff);
    compose();
    EXPECT_TRUE(m_cursor.visible);
    EXPECT_EQ(m_cursor.column, 7);
    EXPECT_EQ(m_cursor.row, 2);

    crtc(0x0a, vga().crtc.reg(0x0a) | 0x20);
    compose();
    EXPECT_FALSE(m_cursor.visible);
}

TEST_F(ScreenComposer, TextSitsInTheMiddleOfALargerTerminal)
{
    put(0, 0, 'Z', 0x07);
    CellGrid grid;
    host::compose_text(vga(), 0, 100, 30, grid, m_cursor);
    EXPECT_EQ(grid.at(10, 2).glyph, U'Z');
    EXPECT_EQ(grid.at(9, 2), Cell{});  // margins stay in the terminal's own colours
}

TEST(ComposePicture, HalfBlocksKeepTheAspectAndAverageThePixels)
{
    pc::Frame frame;
    frame.width = 320;
    frame.height = 200;
    frame.pixels.assign(320 * 200, 1);
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            frame.pixels[static_cast<size_t>(y * 320 + x)] = static_cast<uint8_t>(x % 2 == 0 ? 2 : 3);
    frame.dac[3] = 63;                          // 1: red
    frame.dac[6 + 2] = 63;                      // 2: blue
    frame.dac[9 + 1] = 0;                       // 3: black
    CellGrid grid;
    // 100x30 cells: 60 pixel rows, so 80 pixel columns for a 4:3 picture, in the middle.
    host::compose_picture(frame, 100, 30, grid);
    EXPECT_EQ(grid.at(9, 0), Cell{});
    EXPECT_EQ(grid.at(90, 0), Cell{});
    EXPECT_EQ(grid.at(10, 0), (Cell{U' ', 0xff0000, 0xff0000}));
    EXPECT_EQ(grid.at(89, 29), (Cell{U' ', 0x000082, 0x000082}));  // blue and black averaged
    // 80 x 60 pixels: the boundary at frame row 100 falls between pixel rows 29 and 30.
    EXPECT_EQ(grid.at(50, 14).glyph, U' ');
    EXPECT_EQ(grid.at(50, 15), (Cell{U' ', 0x000082, 0x000082}));

    // A terminal too wide for its height: the picture is as tall as the terminal.
    host::compose_picture(frame, 200, 30, grid);
    EXPECT_EQ(grid.at(59, 0), Cell{});
    EXPECT_EQ(grid.at(60, 0).bg, 0xff0000u);
    EXPECT_EQ(grid.at(139, 0).bg, 0xff0000u);
    EXPECT_EQ(grid.at(140, 0), Cell{});
}

TEST(ComposePicture, UpperAndLowerPixelsOfACell)
{
    pc::Frame frame;
    frame.width = 4;
    frame.height = 6;
    frame.pixels = {1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2};
    frame.dac[3] = 63;
    frame.dac[6 + 1] = 63;
    CellGrid grid;
    host::compose_picture(frame, 8, 3, grid);  // 8 x 6 pixels
    EXPECT_EQ(grid.at(0, 0), (Cell{U'\u2580', 0xff0000, 0x00ff00}));
}

}  // namespace

namespace {

TEST_F(ScreenComposer, ATerminalOneRowShortLosesTheTopRow)
{
    put(0, 0, 'T', 0x07);
    put(0, 24, 'S', 0x07);
    CellGrid grid;
    host::compose_text(vga(), 0, 80, 24, grid, m_cursor);
    EXPECT_EQ(grid.at(0, 23).glyph, U'S');
    EXPECT_NE(grid.at(0, 0).glyph, U'T');
}

}  // namespace
