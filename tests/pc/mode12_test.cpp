#include <gtest/gtest.h>

#include "data/vga_fonts.h"
#include "pc/video/mode12.h"
#include "pc/video/vga_palettes.h"
#include "support/machine_fixture.h"

namespace {

using qmtest::MachineFixture;

void set_mode(pc::Machine& m, uint8_t mode)
{
    pc::Regs regs;
    regs.ax = mode;
    m.int86(0x10, regs);
}

void teletype(pc::Machine& m, uint8_t ch, uint8_t colour)
{
    pc::Regs regs;
    regs.ax = pc::make_word(0x0e, ch);
    regs.bx = colour;
    m.int86(0x10, regs);
}

uint8_t pixel(pc::Machine& m, int x, int y)
{
    return m.vga().graphics_memory[y * 640 + x];
}

TEST(Mode12, ModeSetGives640x480In16ColoursAt60Hz)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    m.vga().graphics_memory[1234] = 7;
    set_mode(m, 0x12);
    EXPECT_EQ(m.video_bios().mode(), 0x12);
    EXPECT_EQ(m.vga().kind, pc::DisplayKind::planar4);
    EXPECT_EQ(m.vga().refresh_hz, 60);
    EXPECT_EQ(m.vga().graphics_memory[1234], 0) << "a mode set clears the screen";
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.vga().attribute.reg(i), pc::EGA_ATTRIBUTE_PALETTE[i]);
    const auto& dac = m.vga().dac.entries();
    EXPECT_TRUE(std::equal(pc::ega_dac_palette().begin(), pc::ega_dac_palette().end(), dac.begin()));
    EXPECT_EQ(m.bda().byte(pc::bda::VIDEO_ROWS), 29);

    // Colours go through the palette registers to the DAC: colour 6 is EGA value 20 (brown).
    m.vga().graphics_memory[5 * 640 + 3] = 6;
    m.vga().graphics_memory[0] = 9;
    pc::Regs regs;
    regs.ax = 0x1000;
    regs.bx = pc::make_word(0x2a, 9);  // palette register 9 takes EGA value 2Ah
    m.int86(0x10, regs);
    pc::Frame frame;
    pc::render_frame(m.vga(), 0, frame);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    EXPECT_EQ(frame.pixels[5 * 640 + 3], 20);
    EXPECT_EQ(frame.pixels[0], 0x2a);
    EXPECT_EQ(frame.pixels[1], 0);

    set_mode(m, 0x03);
    EXPECT_EQ(m.vga().kind, pc::DisplayKind::text);
}

TEST(Mode12, TeletypeDraws8x16CharactersAtItsCursor)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    set_mode(m, 0x12);
    teletype(m, 0xdb, 0x0e);  // full block in yellow
    teletype(m, 'A', 0x0f);
    EXPECT_EQ(pixel(m, 0, 0), 14);
    EXPECT_EQ(pixel(m, 7, 15), 14);
    const uint8_t* a = &data::VGA_FONT_8X16['A' * 16];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixel(m, 8 + x, y), ((a[y] >> (7 - x)) & 1) ? 15 : 0);
    // Line feed goes one row down in the same column; carriage return to column 0;
    // backspace one column left.
    teletype(m, '\n', 15);
    teletype(m, 0xdb, 2);
    EXPECT_EQ(pixel(m, 16, 16), 2);
    teletype(m, '\r', 15);
    teletype(m, 0xdb, 3);
    EXPECT_EQ(pixel(m, 0, 16), 3);
    teletype(m, '\b', 15);
    teletype(m, 0xdb, 4);
    EXPECT_EQ(pixel(m, 0, 16), 4);
    // Bit 7 of the colour: exclusive-or.
    teletype(m, '\b', 15);
    teletype(m, 0xdb, 0x80 | 6);
    EXPECT_EQ(pixel(m, 0, 16), 4 ^ 6);
}

TEST(Mode12, TeletypeScrollsAtTheBottomRow)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    set_mode(m, 0x12);
    teletype(m, 0xdb, 5);  // row 0
    for (int i = 0; i < 29; ++i)
        teletype(m, '\n', 15);
    teletype(m, '\r', 15);
    teletype(m, 0xdb, 9);  // row 29, the last
    EXPECT_EQ(pixel(m, 0, 464), 9);
    teletype(m, '\n', 15);  // scrolls one text row
    EXPECT_EQ(pixel(m, 0, 448), 9);
    EXPECT_EQ(pixel(m, 0, 464), 0);
    EXPECT_EQ(pixel(m, 0, 0), 0) << "row 0 scrolled away";
    EXPECT_EQ(m.bda().word(pc::bda::CURSOR_POSITION), (29 << 8) | 1) << "row 29, column 1";
}

}  // namespace

namespace {

TEST(Mode12, WriteCharacterDrawsWithoutMovingTheCursor)
{
    qmtest::MachineFixture f;
    pc::Machine& m = *f.machine;
    set_mode(m, 0x12);
    pc::Regs regs;
    regs.ax = 0x09db;
    regs.bx = 0x000c;
    regs.cx = 1;
    m.int86(0x10, regs);
    EXPECT_EQ(pixel(m, 0, 0), 12);
    EXPECT_EQ(m.bda().word(pc::bda::CURSOR_POSITION), 0);
}

}  // namespace
