// The machine's 256-colour modes: 13h through the video BIOS, the VESA modes through AH=4Fh,
// the mode information block at its published offsets, the window and its far-call function,
// and the frames they show.
#include <gtest/gtest.h>

#include <array>

#include "pc/video/frame.h"
#include "pc/video/mode13.h"
#include "pc/video/vesa_bios.h"
#include "pc/video/vga_palettes.h"
#include "support/machine_fixture.h"

namespace {

using qmtest::MachineFixture;

uint16_t word_at(const std::array<uint8_t, 256>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

pc::Regs vbe_call(pc::Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
{
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    m.int86(0x10, r);
    return r;
}

TEST(Mode13, SetModeShowsLinearMemoryThroughTheDefaultPalette)
{
    MachineFixture f;
    auto& vga = f.machine->vga();
    vga.graphics_memory[5] = 0xaa;
    vbe_call(*f.machine, 0x0013);
    EXPECT_EQ(f.machine->video_bios().mode(), 0x13);
    EXPECT_EQ(vga.graphics_memory[5], 0);  // cleared
    EXPECT_EQ(vga.refresh_hz, 70);
    EXPECT_EQ(vga.dac.entries(), pc::vga_default_palette());

    vga.graphics_memory[0] = 1;
    vga.graphics_memory[199 * 320 + 319] = 2;
    pc::Frame frame;
    pc::render_frame(vga, 0, frame);
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 200);
    EXPECT_EQ(frame.pixels[0], 1);
    EXPECT_EQ(frame.pixels[199 * 320 + 319], 2);

    vbe_call(*f.machine, 0x0093);  // bit 7: keep the memory
    EXPECT_EQ(vga.graphics_memory[0], 1);
}

TEST(VesaBios, ModeInformationAtItsPublishedOffsets)
{
    struct Case {
        uint16_t mode, width, height;
    };
    for (const char* profile : {"vesa=64", "vesa=4"}) {
        MachineFixture f(profile);
        const uint16_t granularity = profile[5] == '6' ? 64 : 4;
        for (Case c : {Case{0x100, 640, 400}, Case{0x101, 640, 480}, Case{0x103, 800, 600},
                       Case{0x105, 1024, 768}, Case{0x107, 1280, 1024}}) {
            SCOPED_TRACE(c.mode);
            std::array<uint8_t, 256> b{};
            ASSERT_EQ(f.machine->vesa_bios().mode_info(c.mode, b), pc::vbe::STATUS_OK);
            EXPECT_EQ(word_at(b, 0x04), granularity);             // WinGranularity
            EXPECT_EQ(word_at(b, 0x06), 64);                      // WinSize
            EXPECT_EQ(word_at(b, 0x08), 0xa000);                  // WinASegment
            EXPECT_EQ(word_at(b, 0x0c), pc::vbe::WINDOW_FUNCTION_OFFSET);
            EXPECT_EQ(word_at(b, 0x0e), pc::vbe::WINDOW_FUNCTION_SEGMENT);
            EXPECT_EQ(word_at(b, 0x10), c.width);                 // BytesPerScanLine
            EXPECT_EQ(word_at(b, 0x12), c.width);                 // XResolution
            EXPECT_EQ(word_at(b, 0x14), c.height);                // YResolution
            EXPECT_EQ(b[0x19], 8);                                // BitsPerPixel
            EXPECT_EQ(b[0x1b], 4);                                // packed pixel
            EXPECT_TRUE(word_at(b, 0x00) & 0x01);                 // supported
        }
        std::array<uint8_t, 256> b{};
        EXPECT_EQ(f.machine->vesa_bios().mode_info(0x102, b), pc::vbe::STATUS_FAILED);
    }
}

TEST(VesaBios, SetModeGivesTheFrameOfTheModeAt60Hz)
{
    MachineFixture f;
    auto& vga = f.machine->vga();
    pc::Regs r = vbe_call(*f.machine, 0x4f02, 0x107);
    EXPECT_EQ(r.ax, pc::vbe::STATUS_OK);
    EXPECT_EQ(vga.refresh_hz, 60);
    EXPECT_EQ(vga.dac.entries(), pc::vga_default_palette());
    // The last pixel of 1280 x 1024 lies in video memory, in bank 19.
    const uint32_t last = 1280u * 1024 - 1;
    vga.graphics_memory[last] = 9;
    pc::Frame frame;
    pc::render_frame(vga, 0, frame);
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 1024);
    EXPECT_EQ(frame.pixels[last], 9);
    EXPECT_EQ(vbe_call(*f.machine, 0x4f03).bx, 0x107);
    EXPECT_EQ(vbe_call(*f.machine, 0x4f02, 0x104).ax, pc::vbe::STATUS_FAILED);
}

TEST(VesaBios, WindowMovesInGranularityUnits)
{
    MachineFixture f("vesa=4");
    auto& vesa = f.machine->vesa_bios();
    vbe_call(*f.machine, 0x4f02, 0x101);
    // Position 48 in 4 KB units is bank 3 of 64 KB.
    EXPECT_EQ(vbe_call(*f.machine, 0x4f05, 0x0000, 0, 48).ax, pc::vbe::STATUS_OK);
    vesa.write_window(0x10, 7);
    EXPECT_EQ(f.machine->vga().graphics_memory[3 * 65536 + 0x10], 7);
    EXPECT_EQ(vbe_call(*f.machine, 0x4f05, 0x0100).dx, 48);
    // The far call does the same; a call to any other address does nothing.
    pc::Regs r;
    r.dx = 16;
    vesa.far_call(pc::vbe::WINDOW_FUNCTION, r);
    EXPECT_EQ(vesa.window_base(), 16u * 4096);
    r.dx = 1;
    vesa.far_call(0xc0000000, r);
    EXPECT_EQ(vesa.window_base(), 16u * 4096);
    // Window B does not exist.
    EXPECT_EQ(vbe_call(*f.machine, 0x4f05, 0x0001, 0, 0).ax, pc::vbe::STATUS_FAILED);
}

TEST(VesaBios, WritesPastTheVideoMemoryAreLost)
{
    MachineFixture f;
    auto& vesa = f.machine->vesa_bios();
    pc::Regs r;
    r.dx = 31;  // the last 64 KB of 2 MB
    vesa.far_call(pc::vbe::WINDOW_FUNCTION, r);
    std::array<uint8_t, 4> px = {1, 2, 3, 4};
    vesa.write_window(0xfffe, px);  // the window ends after two of them
    EXPECT_EQ(f.machine->vga().graphics_memory[31 * 65536 + 0xffff], 2);
    r.dx = 200;
    vesa.far_call(pc::vbe::WINDOW_FUNCTION, r);
    vesa.write_window(0, px);
    EXPECT_EQ(vesa.read_window(0), 0);
}

TEST(VesaBios, WithoutVbeTheCallsComeBackUnanswered)
{
    MachineFixture f("vesa=none");
    EXPECT_EQ(vbe_call(*f.machine, 0x4f02, 0x101).ax, 0x4f02);
    EXPECT_EQ(f.machine->video_bios().mode(), 0x03);
    std::array<uint8_t, 256> b{};
    EXPECT_EQ(f.machine->vesa_bios().mode_info(0x101, b), 0x4f01);
    EXPECT_EQ(word_at(b, 0x12), 0);
}

TEST(VesaBios, ControllerInformationListsTheModes)
{
    MachineFixture f;
    std::array<uint8_t, 256> b{};
    ASSERT_EQ(f.machine->vesa_bios().controller_info(b), pc::vbe::STATUS_OK);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "VESA");
    EXPECT_EQ(word_at(b, 0x04), 0x0102);
    EXPECT_EQ(word_at(b, 0x12), 32);  // 2 MB in 64 KB blocks
    const size_t list = word_at(b, 0x0e);
    std::vector<uint16_t> modes;
    for (size_t at = list; word_at(b, at) != 0xffff; at += 2)
        modes.push_back(word_at(b, at));
    EXPECT_EQ(modes, (std::vector<uint16_t>{0x100, 0x101, 0x103, 0x105, 0x107}));
}

}  // namespace
