#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "pc/machine.h"
#include "rip/rip_view.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/machine_fixture.h"
#include "support/png_file.h"

namespace {

using qmtest::MachineFixture;

uint8_t pixel(const MachineFixture& f, int x, int y)
{
    return f.machine->vga().graphics_memory[y * 640 + x];
}

struct Viewer : MachineFixture {
    explicit Viewer(const std::string& profile_text = {}) : MachineFixture(profile_text)
    {
        qm::rip_register_driver(*program);
    }
    // Views `name` with a key waiting; returns the exit code when the view ends the program,
    // -1 when it returns.
    int view(std::string_view name)
    {
        machine->keyboard().push(13, 0x1c);
        try {
            qm::rip_view(*program, name);
        } catch (const pc::Halt& halt) {
            return halt.exit_code;
        }
        return -1;
    }
};

TEST(RipView, DrawsTheFileWaitsForAKeyAndReturnsToTextMode)
{
    Viewer v;
    v.dir.write("MENU.RIP", "!|c04|L002S0A2S|\r\nHi\r\n");
    EXPECT_EQ(v.view("MENU"), -1);
    EXPECT_EQ(v.machine->video_bios().mode(), 3);
    EXPECT_TRUE(v.machine->keyboard().empty()) << "the key was taken";
    EXPECT_FALSE(v.program->graph.active());
    // What was drawn stays in the graphics memory after the text mode is back.
    EXPECT_EQ(pixel(v, 5, 100), 4);
    EXPECT_EQ(pixel(v, 11, 100), 0);
    // "Hi" through the BIOS teletype in colour 15, 8 x 16 cells from the top left.
    int lit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            lit += pixel(v, x, y) == 15;
    EXPECT_GT(lit, 20);
}

TEST(RipView, AnExtendedKeyIsTakenWhole)
{
    Viewer v;
    v.dir.write("A.RIP", "");
    v.machine->keyboard().push(0, 0x48);  // Up
    try {
        qm::rip_view(*v.program, "A.RIP");
    } catch (const pc::Halt&) {
        FAIL();
    }
    EXPECT_TRUE(v.machine->keyboard().empty());
    // No scan code is left pending for the browser's next read.
    v.machine->keyboard().push('x', 0x2d);
    EXPECT_EQ(v.program->console.read_raw_key(), 'x');
}

TEST(RipView, DrawColourCarriesOverToTheNextFile)
{
    Viewer v;
    v.dir.write("ONE.RIP", "!|c05|");
    v.dir.write("TWO.RIP", "!|X0505|L000K0K0K|");
    v.view("ONE");
    v.view("TWO");
    EXPECT_EQ(pixel(v, 5, 5), 5) << "X uses the colour of the earlier file's c";
    EXPECT_EQ(pixel(v, 0, 20), 15) << "lines use the library's colour, new for every view";
}

TEST(RipView, MissingFileEmptyNameAndNoEgaEndTheProgram)
{
    {
        Viewer v;
        EXPECT_EQ(v.view("NOPE"), 1);
        EXPECT_NE(v.console.find("File not found!"), std::string::npos);
        EXPECT_EQ(v.machine->video_bios().mode(), 0x12) << "graphics are not closed first";
    }
    {
        Viewer v;
        v.dir.write(".RIP", "");
        EXPECT_EQ(v.view(""), 1);
        EXPECT_NE(v.console.find("File not found!"), std::string::npos);
    }
    {
        Viewer v("adapter=cga");
        v.dir.write("A.RIP", "");
        EXPECT_EQ(v.view("A"), 1);
        EXPECT_NE(v.console.find("EGA not detected!"), std::string::npos);
        EXPECT_EQ(v.machine->video_bios().mode(), 3);
    }
    {
        Viewer v("adapter=ega");
        v.dir.write("A.RIP", "!|L00000A00|");
        EXPECT_EQ(v.view("A"), -1) << "EGA is enough";
    }
}

TEST(RipView, GraphicsStartFailureShowsTheLibraryMessage)
{
    MachineFixture f;  // the driver was never registered
    f.dir.write("A.RIP", "");
    f.machine->keyboard().push(13, 0x1c);
    int code = -1;
    try {
        qm::rip_view(*f.program, "A");
    } catch (const pc::Halt& halt) {
        code = halt.exit_code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(f.console.find("init_graph_error:Device driver file not found (EGAVGA.BGI)"),
              std::string::npos)
        << f.console;
    EXPECT_NE(f.console.find("qmorix: aborting"), std::string::npos);
}

TEST(RipView, IconFilesAreReadFromTheCurrentDirectory)
{
    Viewer v;
    // A 2 x 1 icon, colours 9 and 6: one byte a plane row, planes 3, 2, 1, 0.
    const std::string block = {1, 0, 0, 0, char(0x80), 0x40, 0x40, char(0x80)};
    v.dir.write("DOT.ICN", block);
    v.dir.write("A.RIP", "!|1I0A0A00000DOT.ICN|1I141400100NONE.ICN|");
    v.view("A");
    EXPECT_EQ(pixel(v, 10, 10), 9);
    EXPECT_EQ(pixel(v, 11, 10), 6);
    int lit = 0;  // the missing icon's name at (40, 40)
    for (int y = 40; y < 48; ++y)
        for (int x = 40; x < 48; ++x)
            lit += pixel(v, x, y) == 15;
    EXPECT_GT(lit, 10);
}

// The whole program: the browser opens the RIP file, the picture shows at 640 x 480 until a
// key, and the browser comes back in text mode.
TEST(RipView, TheBrowserOpensARipFileAndSnapShowsIt)
{
    qmtest::TempDir dir;
    dir.write("MENU.RIP", "!|S0104|B00000K0K|\r\n");
    qmtest::TempDir out;
    std::string snap = (out.path() / "rip.png").string();
    std::string during = (out.path() / "during.json").string();
    std::string after = (out.path() / "after.json").string();
    auto run = qmtest::run_headless({.params = {"/NOMUSIC"},
                                     .script = "idle\nkey End\nkey Enter\nidle\nsnap " + snap +
                                               "\ndump " + during + "\nkey Space\nidle\ndump " +
                                               after + "\nkey Esc\n",
                                     .dir = dir.path()});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const auto png = qmtest::read_png(snap);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 640);
    EXPECT_EQ(png->height, 480);
    // S0104: solid fill in colour 4, EGA red (2Ah, widened to AAh); B00000K0K: a bar from
    // (0, 0) to (20, 20), corners included, on black.
    EXPECT_EQ(std::count(png->rgb.begin(), png->rgb.end(), 0xaa0000u), 21 * 21);
    EXPECT_EQ(png->at(0, 0), 0xaa0000u);
    EXPECT_EQ(png->at(20, 20), 0xaa0000u);
    EXPECT_EQ(png->at(21, 20), 0u);
    EXPECT_EQ(png->at(20, 21), 0u);
    EXPECT_EQ(png->at(639, 479), 0u);
    EXPECT_NE(qmtest::read_text(during).find("\"mode\": 18"), std::string::npos);
    EXPECT_NE(qmtest::read_text(after).find("\"mode\": 3"), std::string::npos);
}

}  // namespace
