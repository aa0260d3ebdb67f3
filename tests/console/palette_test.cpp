// Palette fades: 65 steps of one unit, two retraces a step, back to the start-up palette; the
// DAC frame by frame in between.
#include <gtest/gtest.h>

#include <array>
#include <map>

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

// Entries 255 and 1 of the DAC at chosen frames of a fade, by the frame's number from the
// fade's start (1 to 130). A step changes its buffer, waits a retrace, and writes after the
// next one; a frame is handed over when its retrace ends, before the write that follows, so
// frames 2k + 1 and 2k + 2 show k steps done.
struct FadeFrame {
    uint64_t frame;
    std::array<uint8_t, 3> entry255, entry1;
};

std::map<uint64_t, FadeFrame> watch_fade(MachineFixture& f, void (qm::Palette::*fade)())
{
    std::map<uint64_t, FadeFrame> seen;
    const uint64_t start = f.machine->frame();
    f.front.on_frame([&](pc::Machine& m) {
        const auto& d = m.vga().dac.entries();
        const uint64_t n = m.frame() - start;
        seen[n] = {n, {d[765], d[766], d[767]}, {d[3], d[4], d[5]}};
    });
    (f.program->palette.*fade)();
    f.front.on_frame({});
    return seen;
}

void set_entry(pc::Machine& m, uint8_t entry, std::array<uint8_t, 3> rgb)
{
    m.out(0x3c8, entry);
    for (uint8_t v : rgb)
        m.out(0x3c9, v);
}

TEST(Palette, FadesMoveEveryComponentOneUnitEveryTwoFrames)
{
    MachineFixture f;
    set_entry(*f.machine, 255, {63, 0, 0});
    set_entry(*f.machine, 1, {1, 2, 3});
    f.program->palette.save_palette();
    set_entry(*f.machine, 255, {63, 31, 0});  // the fade out starts from the DAC as it is
    const FadeFrame out[] = {
        {1, {63, 31, 0}, {1, 2, 3}},  {2, {63, 31, 0}, {1, 2, 3}}, {3, {62, 30, 0}, {0, 1, 2}},
        {5, {61, 29, 0}, {0, 0, 1}},  {7, {60, 28, 0}, {0, 0, 0}}, {64, {32, 0, 0}, {0, 0, 0}},
        {65, {31, 0, 0}, {0, 0, 0}},  {125, {1, 0, 0}, {0, 0, 0}}, {127, {0, 0, 0}, {0, 0, 0}},
        {130, {0, 0, 0}, {0, 0, 0}},
    };
    auto seen = watch_fade(f, &qm::Palette::fade_out);
    EXPECT_EQ(seen.size(), 130u);
    for (const FadeFrame& e : out) {
        SCOPED_TRACE("fade out, frame " + std::to_string(e.frame));
        EXPECT_EQ(seen[e.frame].entry255, e.entry255);
        EXPECT_EQ(seen[e.frame].entry1, e.entry1);
    }
    // In from black to the start-up palette: red 63 is there after 63 steps and stays.
    f.program->console.reset_video_mode();
    const FadeFrame in[] = {
        {1, {0, 0, 0}, {0, 0, 0}},    {2, {0, 0, 0}, {0, 0, 0}},    {3, {1, 0, 0}, {1, 1, 1}},
        {5, {2, 0, 0}, {1, 2, 2}},    {7, {3, 0, 0}, {1, 2, 3}},    {64, {31, 0, 0}, {1, 2, 3}},
        {125, {62, 0, 0}, {1, 2, 3}}, {127, {63, 0, 0}, {1, 2, 3}}, {130, {63, 0, 0}, {1, 2, 3}},
    };
    seen = watch_fade(f, &qm::Palette::fade_in);
    EXPECT_EQ(seen.size(), 130u);
    for (const FadeFrame& e : in) {
        SCOPED_TRACE("fade in, frame " + std::to_string(e.frame));
        EXPECT_EQ(seen[e.frame].entry255, e.entry255);
        EXPECT_EQ(seen[e.frame].entry1, e.entry1);
    }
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
