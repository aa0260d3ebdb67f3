// The text renderer draws what a VGA shows from its CRTC registers and text memory.
#include <gtest/gtest.h>

#include "data/vga_fonts.h"
#include "pc/video/frame.h"
#include "pc/video/text_renderer.h"
#include "support/machine_fixture.h"

namespace {

using qmtest::MachineFixture;

void crtc_write(pc::Machine& m, uint8_t index, uint8_t value)
{
    m.out(0x3d4, index);
    m.out(0x3d5, value);
}

// Row `char_row` of the text memory as a solid block of colour `attr` (character DBh).
void fill_row(pc::Machine& m, int char_row, uint8_t attr)
{
    for (int col = 0; col < 80; ++col) {
        m.vga().text[(char_row * 80 + col) * 2] = 0xdb;
        m.vga().text[(char_row * 80 + col) * 2 + 1] = attr;
    }
}

uint8_t pixel(const pc::Frame& f, int x, int y)
{
    return f.pixels[static_cast<size_t>(y) * f.width + x];
}

TEST(TextRenderer, StartAddressPresetRowScanAndSplit)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    fill_row(m, 0, 0x01);    // status row at offset 0: blue
    fill_row(m, 30, 0x04);   // red
    fill_row(m, 31, 0x02);   // green
    crtc_write(m, 0x0a, 0x20);  // cursor off
    uint16_t start = 30 * 80;
    crtc_write(m, 0x0c, static_cast<uint8_t>(start >> 8));
    crtc_write(m, 0x0d, static_cast<uint8_t>(start));
    crtc_write(m, 0x08, 4);     // four scan lines of row 30 scrolled away
    // Split after scan line 383 (17Fh): bit 8 in register 07h, bit 9 cleared in 09h.
    crtc_write(m, 0x18, 0x7f);
    crtc_write(m, 0x07, static_cast<uint8_t>(m.vga().crtc.reg(0x07) | 0x10));
    crtc_write(m, 0x09, static_cast<uint8_t>(m.vga().crtc.reg(0x09) & ~0x40));
    pc::Frame frame;
    pc::render_frame(m.vga(), 0, frame);
    ASSERT_EQ(frame.width, 720);
    ASSERT_EQ(frame.height, 400);
    const auto& attr = m.vga().attribute;
    EXPECT_EQ(m.vga().crtc.line_compare(), 383);
    EXPECT_EQ(pixel(frame, 3, 0), attr.dac_index(4));    // row 30, scan line 4
    EXPECT_EQ(pixel(frame, 3, 11), attr.dac_index(4));   // row 30, scan line 15
    EXPECT_EQ(pixel(frame, 3, 12), attr.dac_index(2));   // row 31 begins 4 lines early
    EXPECT_EQ(pixel(frame, 3, 384), attr.dac_index(1));  // below the split: offset 0
    EXPECT_EQ(pixel(frame, 3, 399), attr.dac_index(1));
}

TEST(TextRenderer, NinthColumnAndBlink)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    crtc_write(m, 0x0a, 0x20);
    auto& text = m.vga().text;
    text[0] = 0xc4;  // a horizontal line: its 9th column repeats the 8th
    text[1] = 0x0f;
    text[2] = 0x41;  // a blinking 'A'
    text[3] = 0x8f;
    pc::Frame on, off;
    pc::render_frame(m.vga(), 0, on);
    pc::render_frame(m.vga(), 16, off);
    const uint8_t white = m.vga().attribute.dac_index(15);
    int line = 0;
    while (line < 16 && data::VGA_FONT_8X16[0xc4 * 16 + line] == 0)
        ++line;
    ASSERT_LT(line, 16);
    EXPECT_EQ(pixel(on, 7, line), white);
    EXPECT_EQ(pixel(on, 8, line), white);
    int on_pixels = 0, off_pixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 9; x < 18; ++x) {
            on_pixels += pixel(on, x, y) == white;
            off_pixels += pixel(off, x, y) == white;
        }
    EXPECT_GT(on_pixels, 10);
    EXPECT_EQ(off_pixels, 0);
}

TEST(TextRenderer, FadeShowsThroughTheDac)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    pc::Frame frame;
    pc::render_frame(m.vga(), 0, frame);
    m.out(0x3c8, 7);
    for (int i = 0; i < 3; ++i)
        m.out(0x3c9, 0);
    pc::Frame dark;
    pc::render_frame(m.vga(), 0, dark);
    EXPECT_EQ(frame.pixels, dark.pixels);
    EXPECT_NE(frame.to_rgb(), dark.to_rgb());
}

}  // namespace
