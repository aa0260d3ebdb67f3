// The text-art viewer on the machine: the window of a tall, wide picture in text memory, the
// start address that pans it, the status bar's position, and a whole view of a wide iCE
// picture with its own palette, browsed by keys, seen frame by frame.
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/machine_fixture.h"
#include "textart/fixture.h"
#include "textart/text_art_view.h"
#include "textart/xbin_decode.h"

namespace qm {
namespace {

TextArtScreen blank_screen(int width, int height)
{
    TextArtScreen s;
    EXPECT_EQ(make_blank_screen(s, width, static_cast<size_t>(height)), TextArtError::none);
    return s;
}

TEST(TextArtView, LayoutKeepsRowsEvenAndTheStatusRowFree)
{
    EXPECT_EQ(text_art_layout(10).stride, 80);
    EXPECT_EQ(text_art_layout(80).window_rows, 16384 / 80 - 1);
    EXPECT_EQ(text_art_layout(201).stride, 202);
    EXPECT_EQ(text_art_layout(202).window_rows, 16384 / 202 - 1);
    EXPECT_EQ(text_art_layout(4000).stride, 510);
}

TEST(TextArtView, MovesStayInsideThePictureAndTheWindowFollows)
{
    const TextArtScreen s = blank_screen(202, 1000);
    const TextArtLayout layout = text_art_layout(202);  // 80 rows a window
    TextArtPosition p;
    EXPECT_FALSE(move_text_art_position(p, layout, s, -5, -5));
    EXPECT_EQ(p.top, 0);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(text_art_start_address(p, layout), 202);  // memory row 1, column 0
    EXPECT_FALSE(move_text_art_position(p, layout, s, 3, 500));
    EXPECT_EQ(p.left, 202 - 80);
    EXPECT_EQ(text_art_start_address(p, layout), 4 * 202 + 122);
    // Row 60 shows rows 60..83, past the window's 80 rows: the window moves to centre them.
    EXPECT_TRUE(move_text_art_position(p, layout, s, 57, 0));
    EXPECT_EQ(p.top, 60);
    EXPECT_LE(p.window_base, 60);
    EXPECT_GE(p.window_base + layout.window_rows, 84);
    EXPECT_TRUE(move_text_art_position(p, layout, s, 100000, 0));
    EXPECT_EQ(p.top, 1000 - 24);
    EXPECT_EQ(p.window_base, 1000 - layout.window_rows);
    // The last shown cell lies inside the 16 K cells of text memory.
    EXPECT_LE(text_art_start_address(p, layout) + 23 * 202 + 80, 16384);
}

TEST(TextArtView, StatusShowsTheShownColumnsAndRows)
{
    const TextArtScreen s = blank_screen(202, 50);
    TextArtPosition p{.top = 10, .left = 100, .window_base = 0};
    const std::string status = text_art_status("WIDE.BIN", s, p);
    EXPECT_EQ(status.size(), 80u);
    EXPECT_NE(status.find("202x50"), std::string::npos);
    EXPECT_NE(status.find("Columns 101-180"), std::string::npos);
    EXPECT_NE(status.find("Rows 11-34"), std::string::npos);
}

TEST(TextArtView, WideIcePictureWithItsPaletteIsPannedByKeys)
{
    // An XBIN 120 x 30 with a palette, non-blink; cell (c, r) is character 'A' + r % 26 in
    // attribute 0x80 | c % 128 so that the shown cells tell the position.
    qmtest::Bytes f;
    f.text("XBIN").u8({0x1a}).u16(120).u16(30).u8({16, XBIN_FLAG_PALETTE | XBIN_FLAG_NON_BLINK});
    f.ramp(48, 1, 1);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 120; ++c)
            f.u8({'A' + r % 26, 0x80 | (c % 128)});
    qmtest::MachineFixture m;
    m.dir.write("WIDE.XB", std::string(f.v.begin(), f.v.end()));

    struct Seen {
        int offset = 0;
        uint16_t start = 0;
        bool blink = true;
        uint8_t dac20_red = 0;
        std::string status;
    };
    std::vector<Seen> seen;
    int frame = 0;
    m.front.on_frame([&](pc::Machine& machine) {
        ++frame;
        if (frame % 4 != 0 || seen.size() >= 4)
            return;
        const pc::Vga& vga = machine.vga();
        seen.push_back({vga.crtc.offset(), vga.crtc.start_address(), vga.attribute.blink_enabled(),
                        vga.dac.entries()[20 * 3], std::string(vga.text.begin(), vga.text.begin() + 160)});
        const uint8_t scans[] = {0x4d, 0x50, 0x4f, 0};  // Right, Down, End, then Escape
        const uint8_t scan = scans[seen.size() - 1];
        machine.keyboard().push(scan ? 0 : 27, scan ? scan : 1);
    });
    view_text_art(*m.program, "WIDE.XB", TextArtFormat::xbin);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].offset, 60);   // 120 cells a row
    EXPECT_FALSE(seen[0].blink);
    EXPECT_EQ(seen[0].dac20_red, 1 + 6 * 3);  // colour 6's red at DAC entry 20
    EXPECT_EQ(seen[0].start, 120);   // memory row 1, column 0
    EXPECT_EQ(seen[1].start, 121);   // one column right
    EXPECT_EQ(seen[2].start, 241);   // one row down
    EXPECT_EQ(seen[3].start, 7 * 120 + 1);  // the last 24 rows of 30
    std::string status;
    for (size_t i = 0; i < 160; i += 2)
        status += seen[3].status[i];
    EXPECT_NE(status.find("Columns 2-81"), std::string::npos) << status;
    EXPECT_NE(status.find("Rows 7-30"), std::string::npos) << status;
    // The picture lies in memory row by row, 120 cells apart.
    // The view ended in mode 3 with its registers back.
    EXPECT_EQ(m.machine->vga().crtc.offset(), 40);
    EXPECT_TRUE(m.machine->vga().attribute.blink_enabled());
}

// The display start of a dump, or -1.
int display_start(const std::filesystem::path& dump)
{
    const std::string text = qmtest::read_text(dump);
    const size_t at = text.find("\"display_start\": ");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 17));
}

TEST(TextArtView, TheBrowserHandsTextArtToItOnlyInModernMode)
{
    // A BIN 202 columns wide (SAUCE binary text, file type 101), 30 rows.
    qmtest::Bytes f;
    f.fill(202 * 30 * 2, 0x1f);
    qmtest::append_sauce(f.v, {.data_type = 5, .file_type = 101});
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern);
        qmtest::TempDir dir, out;
        dir.write("WIDE.BIN", std::string(f.v.begin(), f.v.end()));
        const std::string dump = (out.path() / "shown.json").string();
        auto run = qmtest::run_headless({.params = {"/NOMUSIC"},
                                         .script = "idle\nkey Down\nkey Enter\nidle\nkey Right\nidle\ndump " +
                                                   dump + "\nkey Esc\nidle\nkey Esc\n",
                                         .dir = dir.path(),
                                         .modern = modern});
        ASSERT_EQ(run.exit_code, 0);
        // The text viewer keeps 80-cell rows; this viewer pans the 202-cell rows by one.
        EXPECT_EQ(display_start(dump) == 202 + 1, modern);
    }
}

}  // namespace
}  // namespace qm
