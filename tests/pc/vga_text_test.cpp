// The VGA's text machinery as a program reaches it through ports and the video BIOS: glyphs
// from the font maps in plane 2, the character map select register, blink or bright
// backgrounds, 8- or 9-dot cells with the line-graphics column, the cell height from the
// maximum scan line, the BIOS's font loads and its choice of 350 or 400 scan lines.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "data/vga_fonts.h"
#include "pc/video/frame.h"
#include "support/machine_fixture.h"

namespace {

using qmtest::MachineFixture;

void crtc_write(pc::Machine& m, uint8_t index, uint8_t value)
{
    m.out(0x3d4, index);
    m.out(0x3d5, value);
}

void sequencer_write(pc::Machine& m, uint8_t index, uint8_t value)
{
    m.out(0x3c4, index);
    m.out(0x3c5, value);
}

// Reads and rewrites an attribute controller register as a program does: 3DAh resets the
// flip-flop, 3C0h takes the index (bit 5 keeps the display on) and the value.
void attribute_write(pc::Machine& m, uint8_t index, uint8_t value)
{
    m.in(0x3da);
    m.out(0x3c0, static_cast<uint8_t>(index | 0x20));
    m.out(0x3c0, value);
}

uint8_t attribute_read(pc::Machine& m, uint8_t index)
{
    m.in(0x3da);
    m.out(0x3c0, static_cast<uint8_t>(index | 0x20));
    const uint8_t value = m.in(0x3c1);
    m.in(0x3da);
    return value;
}

pc::Regs int10(pc::Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
{
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    m.int86(0x10, r);
    return r;
}

void put_cell(pc::Machine& m, int column, int row, uint8_t ch, uint8_t attr)
{
    m.vga().text[static_cast<size_t>((row * 80 + column) * 2)] = ch;
    m.vga().text[static_cast<size_t>((row * 80 + column) * 2 + 1)] = attr;
}

pc::Frame render(pc::Machine& m, uint64_t frame_number = 0)
{
    crtc_write(m, 0x0a, 0x20);  // no cursor in the way
    pc::Frame frame;
    pc::render_frame(m.vga(), frame_number, frame);
    return frame;
}

uint8_t pixel(const pc::Frame& f, int x, int y)
{
    return f.pixels[static_cast<size_t>(y) * f.width + x];
}

// The glyph bits a cell shows on scan line `y` of its row, read back from the frame.
int shown_bits(const pc::Frame& f, int x0, int y, uint8_t fg)
{
    int bits = 0;
    for (int dot = 0; dot < 8; ++dot)
        bits = (bits << 1) | (pixel(f, x0 + dot, y) == fg ? 1 : 0);
    return bits;
}

TEST(VgaText, ModeSetLoadsTheFontIntoPlaneTwoAndTheRendererDrawsFromThere)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    const auto& plane2 = m.vga().plane2;
    for (int ch = 0; ch < 256; ++ch)
        for (int line = 0; line < 16; ++line)
            ASSERT_EQ(plane2[ch * 32 + line], data::VGA_FONT_8X16[ch * 16 + line]) << ch << "/" << line;

    put_cell(m, 0, 0, 'A', 0x0f);
    const uint8_t white = m.vga().attribute.dac_index(15);
    pc::Frame frame = render(m);
    for (int line = 0; line < 16; ++line)
        EXPECT_EQ(shown_bits(frame, 0, line, white), data::VGA_FONT_8X16['A' * 16 + line]);

    // A program changes the glyph in plane 2: the screen follows.
    m.vga().plane2['A' * 32 + 3] = 0xa5;
    frame = render(m);
    EXPECT_EQ(shown_bits(frame, 0, 3, white), 0xa5);
}

TEST(VgaText, BlinkBitOffMakesAttributeBitSevenABrightBackground)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    put_cell(m, 0, 0, 0xdc, 0xc1);  // lower half block, blue on red, blink bit set
    const auto& attr = m.vga().attribute;
    const int top = 0, bottom = 15;  // scan lines of the cell outside and inside the block

    pc::Frame shown = render(m, 0), hidden = render(m, 16);
    EXPECT_EQ(pixel(shown, 2, top), attr.dac_index(0x4));
    EXPECT_EQ(pixel(shown, 2, bottom), attr.dac_index(0x1));
    EXPECT_EQ(pixel(hidden, 2, bottom), attr.dac_index(0x4));  // blinked away

    const uint8_t mode_control = attribute_read(m, 0x10);
    ASSERT_TRUE(mode_control & 0x08);
    attribute_write(m, 0x10, static_cast<uint8_t>(mode_control & ~0x08));
    for (uint64_t n : {0, 16}) {
        pc::Frame frame = render(m, n);
        EXPECT_EQ(pixel(frame, 2, top), attr.dac_index(0xc)) << n;  // light red, never blinking
        EXPECT_EQ(pixel(frame, 2, bottom), attr.dac_index(0x1)) << n;
    }
}

TEST(VgaText, CellWidthAndTheLineGraphicsColumn)
{
    struct Case {
        bool eight_dots;
        bool line_graphics;
        uint8_t ch;
        bool ninth_lit;  // the 9th column of a line whose 8th column is lit
    };
    for (const Case& c : {Case{false, true, 0xc0, true}, Case{false, true, 0xc4, true},
                          Case{false, true, 0xdf, true}, Case{false, true, 0xbf, false},
                          Case{false, true, 0xe0, false}, Case{false, false, 0xc4, false},
                          Case{true, true, 0xc4, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.ch) << " eight " << c.eight_dots << " lg "
                                        << c.line_graphics);
        MachineFixture f;
        pc::Machine& m = *f.machine;
        if (c.eight_dots)
            sequencer_write(m, 0x01, static_cast<uint8_t>(m.vga().sequencer[1] | 0x01));
        const uint8_t mc = attribute_read(m, 0x10);
        attribute_write(m, 0x10, static_cast<uint8_t>(c.line_graphics ? mc | 0x04 : mc & ~0x04));
        // Every glyph has its 8th column lit on every line here, so the 9th shows the rule.
        std::fill_n(m.vga().plane2.begin() + c.ch * 32, 16, uint8_t{0x01});
        put_cell(m, 0, 0, c.ch, 0x0f);
        put_cell(m, 1, 0, ' ', 0x0f);
        pc::Frame frame = render(m);
        EXPECT_EQ(frame.width, c.eight_dots ? 640 : 720);
        const uint8_t white = m.vga().attribute.dac_index(15);
        EXPECT_EQ(pixel(frame, 7, 5), white);
        EXPECT_EQ(pixel(frame, 8, 5) == white, c.ninth_lit && !c.eight_dots);
    }
}

TEST(VgaText, MaximumScanLineSetsTheCellHeight)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    put_cell(m, 0, 1, 0xdb, 0x0e);  // row 2: a full block in yellow
    crtc_write(m, 0x09, static_cast<uint8_t>((m.vga().crtc.reg(0x09) & 0xe0) | 7));
    pc::Frame frame = render(m);
    const auto& attr = m.vga().attribute;
    EXPECT_EQ(pixel(frame, 2, 7), attr.dac_index(0));
    EXPECT_EQ(pixel(frame, 2, 8), attr.dac_index(0xe));
    EXPECT_EQ(pixel(frame, 2, 15), attr.dac_index(0xe));
    EXPECT_EQ(pixel(frame, 2, 16), attr.dac_index(0));
}

TEST(VgaText, MapSelectShowsFiveHundredTwelveCharacters)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    // Block 5 (plane 2 at 24 KB) holds a second font: every glyph a single line pattern.
    std::vector<uint8_t> table(256 * 16, 0);
    for (int ch = 0; ch < 256; ++ch)
        table[static_cast<size_t>(ch * 16 + 2)] = static_cast<uint8_t>(ch);
    pc::Regs r;
    r.ax = 0x1100;
    r.bx = 0x1005;  // 16 bytes a glyph, block 5
    r.cx = 256;
    r.dx = 0;
    m.video_bios().load_user_font(r, table);
    EXPECT_EQ(m.vga().plane2[24 * 1024 + 'Z' * 32 + 2], 'Z');

    // Map A (attribute bit 3 set) := 5: bits 5,3,2 = 1,0,1; map B stays 0.
    int10(m, 0x1103, 0x24);
    EXPECT_EQ(m.vga().sequencer[3], 0x24);
    attribute_write(m, 0x12, 0x07);  // bit 3 chooses the font only, not the intensity
    put_cell(m, 0, 0, 'Z', 0x0f);    // map A
    put_cell(m, 1, 0, 'Z', 0x07);    // map B: the ROM font
    pc::Frame frame = render(m);
    const uint8_t grey = m.vga().attribute.dac_index(7);
    EXPECT_EQ(shown_bits(frame, 0, 2, grey), 'Z');
    EXPECT_EQ(shown_bits(frame, 0, 5, grey), 0);
    for (int line = 0; line < 16; ++line)
        EXPECT_EQ(shown_bits(frame, 9, line, grey), data::VGA_FONT_8X16['Z' * 16 + line]) << line;
}

TEST(VgaText, BiosFontsFitTheScreenToTheirHeight)
{
    struct Case {
        uint16_t ax;
        int height;   // the glyphs loaded
        int cell;     // character height afterwards
        int rows;
        int shown_lines;
    };
    for (const Case& c : {Case{0x1111, 14, 14, 28, 392}, Case{0x1112, 8, 8, 50, 400},
                          Case{0x1114, 16, 16, 25, 400}, Case{0x1101, 14, 16, 25, 400},
                          Case{0x1102, 8, 16, 25, 400}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.ax);
        MachineFixture f;
        pc::Machine& m = *f.machine;
        int10(m, c.ax, 0x0002);  // into block 2 (plane 2 at 32 KB)
        const uint8_t* rom = c.height == 14 ? data::VGA_FONT_8X14
                             : c.height == 8 ? data::VGA_FONT_8X8 : data::VGA_FONT_8X16;
        for (int line = 0; line < c.height; ++line)
            EXPECT_EQ(m.vga().plane2[32 * 1024 + 0xb2 * 32 + line], rom[0xb2 * c.height + line]);
        EXPECT_EQ(m.bda().word(pc::bda::CHAR_HEIGHT), c.cell);
        EXPECT_EQ(m.bda().byte(pc::bda::VIDEO_ROWS), c.rows - 1);
        EXPECT_EQ(m.vga().crtc.max_scan_line(), c.cell - 1);
        EXPECT_EQ(m.vga().crtc.vertical_display_end(), c.shown_lines - 1);
        const pc::Regs info = int10(m, 0x1130);
        EXPECT_EQ(info.cx, c.cell);
        EXPECT_EQ(info.dl(), c.rows - 1);

        // The teletype scrolls at the font's last row.
        int10(m, 0x0200, 0, 0, static_cast<uint16_t>((c.rows - 1) << 8));
        int10(m, 0x0e0a);
        EXPECT_EQ(m.bda().word(pc::bda::CURSOR_POSITION) >> 8, c.rows - 1);
    }
    MachineFixture f;
    pc::Machine& m = *f.machine;
    int10(m, 0x1111);
    pc::Frame frame = render(m);
    EXPECT_EQ(frame.height, 400);
    EXPECT_EQ(pixel(frame, 0, 395), m.vga().attribute.reg(0x11));  // below the 28th row: overscan
}

TEST(VgaText, UserFontLoadsFromTheFirstCharacterWithinItsTable)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    std::vector<uint8_t> table(25);  // two whole glyphs of 10 lines and half a third
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>(0x80 | i);
    pc::Regs r;
    r.ax = 0x1110;
    r.bx = 0x0a00;  // 10 bytes a glyph, block 0
    r.cx = 3;
    r.dx = 'A';
    m.video_bios().load_user_font(r, table);
    const auto& plane2 = m.vga().plane2;
    EXPECT_EQ(plane2['A' * 32 + 0], 0x80);
    EXPECT_EQ(plane2['B' * 32 + 9], 0x93);
    EXPECT_EQ(plane2['C' * 32 + 0], data::VGA_FONT_8X16['C' * 16 + 0]);  // past the table
    EXPECT_EQ(m.bda().byte(pc::bda::VIDEO_ROWS), 39);  // 400 lines of 10

    // Past character 255 nothing is written; a height of 0 or over 32 loads nothing.
    std::vector<uint8_t> ones(64 * 33, 0xff);
    r.ax = 0x1100;
    r.bx = 0x0100;
    r.cx = 64;
    r.dx = 250;
    const auto before = plane2;
    m.video_bios().load_user_font(r, ones);
    EXPECT_EQ(plane2[255 * 32], 0xff);
    EXPECT_TRUE(std::equal(plane2.begin() + 256 * 32, plane2.end(), before.begin() + 256 * 32));
    for (uint16_t bx : {uint16_t{0x0000}, uint16_t{0x2100}}) {
        r.bx = bx;
        r.dx = 0;
        const auto kept = plane2;
        m.video_bios().load_user_font(r, ones);
        EXPECT_EQ(plane2, kept);
    }
}

TEST(VgaText, ThreeHundredFiftyScanLinesForTheNextTextModeSet)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    EXPECT_EQ(int10(m, 0x1201, 0x0030).al(), 0x12);
    EXPECT_EQ(m.vga().height_px, 400);  // until the mode is set
    int10(m, 0x0003);
    EXPECT_EQ(m.vga().height_px, 350);
    EXPECT_EQ(m.bda().word(pc::bda::CHAR_HEIGHT), 14);
    EXPECT_EQ(m.vga().crtc.max_scan_line(), 13);
    EXPECT_EQ(m.vga().crtc.vertical_display_end(), 349);
    EXPECT_EQ(m.vga().crtc.cursor_start(), 0x0b);  // the underline, emulated for 14 lines
    EXPECT_EQ(m.vga().crtc.cursor_end(), 0x0c);
    EXPECT_EQ(m.vga().plane2['Q' * 32 + 5], data::VGA_FONT_8X14['Q' * 14 + 5]);
    pc::Frame frame = render(m);
    EXPECT_EQ(frame.width, 720);
    EXPECT_EQ(frame.height, 350);
    int10(m, 0x1112);
    EXPECT_EQ(m.bda().byte(pc::bda::VIDEO_ROWS), 42);  // 43 rows of 8 lines

    EXPECT_EQ(int10(m, 0x1200, 0x0030).al(), 0x00);  // 200 lines: not offered
    EXPECT_EQ(int10(m, 0x1202, 0x0030).al(), 0x12);
    int10(m, 0x0003);
    EXPECT_EQ(m.vga().height_px, 400);
    EXPECT_EQ(m.vga().crtc.cursor_start(), 0x0d);
}

}  // namespace
