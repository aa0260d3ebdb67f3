// qmorix --render --modern: text drawn by modern mode's rules (bare LF line ends, the SAUCE
// record's iCE colours, cell width and font, pictures past the text memory's 204 rows), each
// picture the screen the modern viewer shows; the default render of the same file unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/render/render_picture.h"
#include "host/render_checks.h"
#include "support/headless_run.h"
#include "textart/fixture.h"
#include "textart/xbin_decode.h"

namespace {

namespace fs = std::filesystem;
using namespace qmtest::render;

// A 128-byte SAUCE record of ANSI character data with the given flags and font name, after
// the Ctrl-Z that ends the text.
std::string sauce(uint8_t flags, const std::string& font)
{
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r[94] = 1;  // character data
    r[95] = 1;  // ANSI
    r[105] = static_cast<char>(flags);
    r.replace(106, font.size(), font);
    return "\x1a" + r;
}

// `rows` lines in many colours, blinking ones among them, ended by `eol`; each line says its
// number, so that no two rows look alike.
std::string art_rows(int rows, const std::string& eol)
{
    std::string art;
    for (int r = 0; r < rows; ++r) {
        art += "\x1b[0;" + std::to_string(30 + r % 8) + ";" + std::to_string(40 + (r / 8) % 8) + "m";
        if (r % 3 == 1)
            art += "\x1b[5m";  // blink, or a bright background with iCE colours
        art += "line " + std::to_string(r + 1) + " \xdb\xb2\xb1\xb0 \xc4\xc5\xcd\x1b[" + std::to_string(r % 50) +
               "C|" + eol;
    }
    return art;
}

pc::Profile modern_profile()
{
    pc::Profile profile;
    profile.modern = true;
    return profile;
}

struct ModernCase {
    const char* name;
    std::string bytes;
    const char* until;    // the script up to the screen to snap
    int width, height;    // the picture's size
    int compare_from;     // the picture's first scan line that the snap's top line shows
    int compare_lines;    // lines of the snap to compare
    int cell_width, cell_height;
};

TEST(RenderModern, EachLookIsTheScreenTheModernViewerShows)
{
    const std::vector<ModernCase> cases = {
        {"LF.ANS", art_rows(12, "\n"), "idle\n", 720, 400, 0, 400, 9, 16},
        {"ICE.ANS", art_rows(12, "\r\n") + sauce(0x01, "IBM VGA"), "idle\n", 720, 400, 0, 400, 9, 16},
        {"DOTS8.ANS", art_rows(12, "\r\n") + sauce(0x03, "IBM VGA"), "idle\n", 640, 400, 0, 400, 8, 16},
        {"EGA.ANS", art_rows(12, "\r\n") + sauce(0, "IBM EGA"), "idle\n", 720, 350, 0, 350, 9, 14},
        // 43 rows of 8 lines fill 344 of the 350.
        {"EGA43.ANS", art_rows(30, "\r\n") + sauce(0, "IBM EGA43"), "idle\n", 720, 344, 0, 344, 9, 8},
        // Taller than the 50 rows: back at the top after the play-through, the screen shows
        // rows 1-49 above the status bar.
        {"VGA50.ANS", art_rows(70, "\r\n") + sauce(0, "IBM VGA50"), "wait 300\n", 720, 560, 0, 392, 9, 8},
        // Past the text memory's 204 rows: the end of the picture, where End takes the view.
        {"TALL.ANS", art_rows(300, "\n"), "wait 700\nkey End\nwait 5\n", 720, 4800, 275 * 16, 384, 9, 16},
    };
    for (const ModernCase& c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::TempDir dir;
        write_all(dir.path() / c.name, c.bytes);
        const host::RenderOutcome out =
            host::render_picture(fs::canonical(dir.path()).string(), c.name, modern_profile());
        ASSERT_TRUE(out.ok) << out.reason;
        EXPECT_EQ(out.picture.width, c.width);
        EXPECT_EQ(out.picture.height, c.height);

        qmtest::TempDir snaps;
        const ViewerSnap shown = snap_viewer(dir.path(), c.name, c.until, true, snaps.path());
        pc::Frame from = out.picture;
        from.pixels.erase(from.pixels.begin(),
                          from.pixels.begin() + static_cast<long>(c.compare_from) * from.width);
        from.height -= c.compare_from;
        expect_snap_lines(shown.snap, shown.dump, from, c.compare_lines, c.cell_width, c.cell_height);
    }
}

// An XBIN picture 80 cells wide and `rows` high in a font of `font_height` lines of its own:
// every glyph and every cell different from its neighbours.
std::string xbin_with_font(int rows, int font_height)
{
    qmtest::Bytes f;
    f.text("XBIN").u8({0x1a}).u16(80).u16(rows).u8({font_height, qm::XBIN_FLAG_FONT});
    f.ramp(static_cast<size_t>(256 * font_height), 0x35, 37);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 80; ++c)
            f.u8({(c + r * 7) & 0xff, (r % 15 + 1) | (c % 8) << 4});
    return std::string(f.v.begin(), f.v.end());
}

TEST(RenderModern, TextArtInItsOwnFontIsTheViewersScreenWhole)
{
    struct FontCase {
        const char* name;
        int font_height;
        int view_rows;  // rows the viewer shows above its status bar in 400 scan lines
    };
    for (const FontCase& c : {FontCase{"EIGHT.XB", 8, 49}, FontCase{"FOURTEEN.XB", 14, 27}}) {
        SCOPED_TRACE(c.name);
        qmtest::TempDir dir;
        write_all(dir.path() / c.name, xbin_with_font(60, c.font_height));
        const host::RenderOutcome out =
            host::render_picture(fs::canonical(dir.path()).string(), c.name, modern_profile());
        ASSERT_TRUE(out.ok) << out.reason;
        EXPECT_EQ(out.picture.width, 720);
        EXPECT_EQ(out.picture.height, 60 * c.font_height);

        qmtest::TempDir snaps;
        const ViewerSnap shown = snap_viewer(dir.path(), c.name, "idle\n", true, snaps.path());
        expect_snap_lines(shown.snap, shown.dump, out.picture, c.view_rows * c.font_height, 9, c.font_height);
    }
}

TEST(RenderModern, DefaultRenderOfTheSameFilesKeepsTheOriginalRules)
{
    qmtest::TempDir dir;
    write_all(dir.path() / "TALL.ANS", art_rows(300, "\n"));
    write_all(dir.path() / "EGA.ANS", art_rows(12, "\r\n") + sauce(0, "IBM EGA"));
    const std::string at = fs::canonical(dir.path()).string();
    // Bare LFs move down without going back to column 1, and the text memory's 204 rows end
    // the picture; a SAUCE font is not asked for.
    const host::RenderOutcome tall = host::render_picture(at, "TALL.ANS", {});
    ASSERT_TRUE(tall.ok) << tall.reason;
    EXPECT_EQ(tall.picture.height, 204 * 16);
    const host::RenderOutcome ega = host::render_picture(at, "EGA.ANS", {});
    ASSERT_TRUE(ega.ok) << ega.reason;
    EXPECT_EQ(ega.picture.width, 720);
    EXPECT_EQ(ega.picture.height, 400);
}

}  // namespace
