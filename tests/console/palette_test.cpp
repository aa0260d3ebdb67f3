// Palette fades: 65 steps of one unit, two retraces a step, back to the start-up palette.
#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

using qmtest::MachineFixture;

TEST(Palette, FadeOutTakes130FramesAndEndsBlack)
{
    MachineFixture f;
    auto& pal = f.program->palette;
    pal.save_palette();
    uint64_t start = f.machine->frame();
    pal.fade_out();
    EXPECT_EQ(f.machine->frame() - start, 130u);
    for (uint8_t v : f.machine->vga().dac.entries())
        ASSERT_EQ(v, 0);
}

TEST(Palette, FadeInRestoresTheStartupPaletteAfterAModeSet)
{
    MachineFixture f;
    auto& pal = f.program->palette;
    // Entry 255 is black after a text mode set; give it a colour before the palette is saved.
    f.machine->out(0x3c8, 255);
    for (int v : {63, 0, 0})
        f.machine->out(0x3c9, static_cast<uint8_t>(v));
    f.machine->out(0x3c8, 1);
    for (int v : {1, 2, 3})
        f.machine->out(0x3c9, static_cast<uint8_t>(v));
    pal.save_palette();
    pal.fade_out();
    f.program->console.reset_video_mode();
    uint64_t start = f.machine->frame();
    pal.fade_in();
    EXPECT_EQ(f.machine->frame() - start, 130u);
    EXPECT_EQ(f.machine->vga().dac.entries(), pal.startup_palette());
    EXPECT_EQ(f.machine->vga().dac.entries()[255 * 3], 63);
}

TEST(VgaDac, IndicesAdvanceAfterBlueAndWrap)
{
    MachineFixture f;
    pc::Machine& m = *f.machine;
    m.out(0x3c8, 255);
    for (int v : {10, 20, 30, 40, 50, 60})
        m.out(0x3c9, static_cast<uint8_t>(v));
    m.out(0x3c7, 255);
    EXPECT_EQ(m.in(0x3c7) & 3, 3);
    std::vector<int> read;
    for (int i = 0; i < 6; ++i)
        read.push_back(m.in(0x3c9));
    EXPECT_EQ(read, (std::vector<int>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(m.in(0x3c8), 1);  // write index wrapped past 255 to 0, then advanced to 1
}

TEST(VgaDac, TextModeLoadsTheEgaColours)
{
    MachineFixture f;
    const auto& dac = f.machine->vga().dac.entries();
    // Colour 6 of the text palette is attribute register 14h: brown.
    uint8_t idx = f.machine->vga().attribute.dac_index(6);
    EXPECT_EQ(idx, 20);
    EXPECT_EQ(dac[idx * 3 + 0], 42);
    EXPECT_EQ(dac[idx * 3 + 1], 21);
    EXPECT_EQ(dac[idx * 3 + 2], 0);
    EXPECT_EQ(dac[63 * 3 + 2], 63);
    EXPECT_EQ(dac[64 * 3], 0);
}

}  // namespace
