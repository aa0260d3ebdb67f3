// The program's VESA services over the machine's VBE: the mode's facts, bank switching in
// granularity units, and runs refused when they touch the next bank.
#include "bitmap/vesa.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "support/machine_fixture.h"

namespace qm {
namespace {

using qmtest::MachineFixture;

TEST(Vesa, InitLearnsLineLengthGranularityAndWindowFunction)
{
    for (const char* profile : {"vesa=64", "vesa=4"}) {
        SCOPED_TRACE(profile);
        MachineFixture f(profile);
        Program& p = *f.program;
        const uint32_t heap_before = f.machine->runtime().heap().max_avail();
        ASSERT_TRUE(vesa_init(p, 0x103));
        EXPECT_EQ(p.vesa.line_length, 800);
        EXPECT_EQ(p.vesa.window_granularity, profile[5] == '6' ? 64 : 4);
        EXPECT_EQ(p.vesa.window_function, pc::vbe::WINDOW_FUNCTION);
        EXPECT_EQ(f.machine->vga().width_px, 800);
        EXPECT_EQ(f.machine->runtime().heap().max_avail(), heap_before);  // the block is released
    }
}

TEST(Vesa, InitFailsWithoutVbeOrForAnUnknownMode)
{
    MachineFixture none("vesa=none");
    EXPECT_FALSE(vesa_init(*none.program, 0x101));
    MachineFixture f;
    EXPECT_FALSE(vesa_init(*f.program, 0x102));
}

TEST(Vesa, BankSelectsWindowPositionInGranularityUnits)
{
    struct Case {
        const char* profile;
        uint8_t bank;
        uint16_t position;
    };
    for (Case c : {Case{"vesa=64", 3, 3}, Case{"vesa=4", 3, 48}, Case{"vesa=4", 31, 496}}) {
        SCOPED_TRACE(c.profile);
        MachineFixture f(c.profile);
        ASSERT_TRUE(vesa_init(*f.program, 0x101));
        vesa_set_bank(*f.program, c.bank);
        EXPECT_EQ(f.machine->vesa_bios().window_position(), c.position);
        EXPECT_EQ(f.program->vesa.current_bank, c.bank);
    }
}

TEST(Vesa, ZeroGranularityMovesTheWindowIn64KUnits)
{
    MachineFixture f;
    ASSERT_TRUE(vesa_init(*f.program, 0x101));
    f.program->vesa.window_granularity = 0;
    vesa_set_bank(*f.program, 5);
    EXPECT_EQ(f.machine->vesa_bios().window_position(), 5);
}

TEST(Vesa, RowThatCrossesABankIsRefusedAndDrawnByPixels)
{
    for (const char* profile : {"vesa=64", "vesa=4"}) {
        SCOPED_TRACE(profile);
        MachineFixture f(profile);
        Program& p = *f.program;
        ASSERT_TRUE(vesa_init(p, 0x101));
        std::vector<uint8_t> row(640);
        for (uint16_t y = 0; y < 480; ++y) {
            std::iota(row.begin(), row.end(), static_cast<uint8_t>(y));
            bool whole = vesa_put_line(p, 0, y, 639, row.data());
            // Row 102 runs from offset 65280 to 65919, across the first bank boundary.
            if (y <= 101) {
                EXPECT_TRUE(whole) << y;
            }
            if (y == 102) {
                EXPECT_FALSE(whole);
                EXPECT_EQ(p.vesa.current_bank, 0);  // the window went to the run's first bank
                EXPECT_EQ(f.machine->vga().graphics_memory[65280], 0);  // nothing written
            }
            if (!whole)
                for (uint16_t x = 0; x < 640; ++x)
                    vesa_put_pixel(p, x, y, row[x]);
        }
        const auto& mem = f.machine->vga().graphics_memory;
        for (uint32_t y = 0; y < 480; y += 17)
            for (uint32_t x = 0; x < 640; x += 13)
                ASSERT_EQ(mem[y * 640 + x], static_cast<uint8_t>(y + x)) << x << "," << y;
    }
}

TEST(Vesa, RunEndingOnTheLastByteOfABankIsRefused)
{
    MachineFixture f;
    Program& p = *f.program;
    ASSERT_TRUE(vesa_init(p, 0x101));
    std::vector<uint8_t> px(256, 4);
    // Row 102 starts at 65280: 256 pixels end exactly at 65535, 255 stop one short.
    EXPECT_FALSE(vesa_put_line(p, 0, 102, 255, px.data()));
    EXPECT_TRUE(vesa_put_line(p, 0, 102, 254, px.data()));
    EXPECT_EQ(f.machine->vga().graphics_memory[65280 + 254], 4);
    EXPECT_EQ(f.machine->vga().graphics_memory[65280 + 255], 0);
}

TEST(Vesa, RunOfOnePixel)
{
    MachineFixture f;
    Program& p = *f.program;
    ASSERT_TRUE(vesa_init(p, 0x105));
    const uint8_t colour = 77;
    EXPECT_TRUE(vesa_put_line(p, 10, 700, 10, &colour));
    EXPECT_EQ(p.vesa.current_bank, (700u * 1024 + 10) / 65536);
    EXPECT_EQ(f.machine->vga().graphics_memory[700u * 1024 + 10], colour);
    EXPECT_EQ(f.machine->vga().graphics_memory[700u * 1024 + 11], 0);
}

}  // namespace
}  // namespace qm
