// qmorix --render: each format's picture is the screen its viewer shows (the headless snap of
// the same screen), a batch goes on past a failing file, the exit codes, and the PNGs are
// replaced only by complete new ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "host/render/render_picture.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/png_file.h"
#include "support/program_process.h"
#include "host/render_checks.h"

namespace {

namespace fs = std::filesystem;
using namespace qmtest::render;

// Lines of ANSI art in many colours, `rows` of them, the first one full.
std::string ansi_rows(int rows)
{
    std::string art;
    for (int r = 0; r < rows; ++r) {
        art += "\x1b[" + std::to_string(30 + r % 8) + ";" + std::to_string(40 + (r / 8) % 8) + "m";
        art += r % 3 ? "\x1b[1m" : "\x1b[0m";
        art += "row " + std::to_string(r + 1) + " \xdb\xb2\xb1\xb0 \xc4\xc5\xcd \x1b[" + std::to_string(r % 40) +
               "C|end\r\n";
    }
    return art + "\x1a" + "SAUCE00 is never shown";
}

struct FormatCase {
    const char* name;       // the file's name in the test directory
    const char* corpus;     // a corpus file to copy there, or nullptr for `bytes`
    std::string bytes;
    const char* until;      // the script up to the screen to snap
    int width, height;      // the picture's size
    int compare_lines;      // lines of the snap to compare: all of them, or the scrolled part
};

TEST(Render, EachFormatsPictureIsTheScreenItsViewerShows)
{
    const std::vector<FormatCase> cases = {
        {"SHORT.ANS", nullptr, ansi_rows(12), "idle\n", 720, 400, 400},
        // A tall picture: the viewer, back at the top after its play-through, shows rows 1-24
        // above the status bar; the picture holds every row.
        {"TALL.ANS", nullptr, ansi_rows(40), "wait 200\n", 720, 640, 384},
        {"11FV.RIP", "rip/11FV.RIP", {}, "idle\n", 640, 480, 480},
        {"1_CIATUR.GIF", "gif/1_CIATUR.GIF", {}, "idle\n", 0, 0, -1},
        {"ART1.PCX", "pcx/ART1.PCX", {}, "idle\n", 320, 200, 200},
        {"AIR.ZIP", "zip/AIR.ZIP", {}, "idle\n", 720, 400, 400},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::TempDir dir;
        if (c.corpus) {
            const fs::path source = qmtest::corpus_dir() / c.corpus;
            if (!fs::exists(source))
                GTEST_SKIP() << "no corpus at " << source;
            fs::copy_file(source, dir.path() / c.name);
        } else {
            write_all(dir.path() / c.name, c.bytes);
        }
        const host::RenderOutcome out = host::render_picture(fs::canonical(dir.path()).string(), c.name, pc::Profile{});
        ASSERT_TRUE(out.ok) << out.reason;
        if (c.width) {
            EXPECT_EQ(out.picture.width, c.width);
            EXPECT_EQ(out.picture.height, c.height);
        }

        qmtest::TempDir snaps;
        const ViewerSnap shown = snap_viewer(dir.path(), c.name, c.until, false, snaps.path());
        expect_snap_lines(shown.snap, shown.dump, out.picture, c.compare_lines);
    }
}

TEST(Render, AViewersComplaintIsTheReason)
{
    qmtest::TempDir dir;
    write_all(dir.path() / "BAD.GIF", "JFIF this is no GIF");
    write_all(dir.path() / "BAD.PCX", std::string(200, 'x'));  // a header with no palette after it
    write_all(dir.path() / "BAD.ZIP", "PK but no directory");
    const std::string at = fs::canonical(dir.path()).string();
    EXPECT_EQ(host::render_picture(at, "BAD.GIF", {}).reason, "Not a GIF File!");
    EXPECT_EQ(host::render_picture(at, "BAD.PCX", {}).reason, "Corrupt Palette");
    const host::RenderOutcome zip = host::render_picture(at, "BAD.ZIP", {});
    EXPECT_FALSE(zip.ok);
    EXPECT_EQ(zip.reason, "Error - Corrupted or Not a ZIP File.");
}

TEST(Render, ABatchGoesOnPastAFailingFileAndSaysSoInItsExitCode)
{
    if (qmtest::qmorix_path().empty())
        GTEST_SKIP() << "qmorix is not built beside the tests";
    qmtest::TempDir art, out, scratch;
    write_all(art.path() / "A.ANS", ansi_rows(3));
    write_all(art.path() / "B.ANS", ansi_rows(30));
    write_all(art.path() / "BAD.GIF", "not a picture");
    write_all(art.path() / "OLD.PNG", "an earlier picture is no input");

    Ran all = run_qmorix("--render --jobs=2 --out=" + out.path().string() + " " + art.path().string(), scratch.path());
    EXPECT_EQ(all.code, 1);
    EXPECT_EQ(all.out, "rendered 2, failed 1, " + all.out.substr(all.out.rfind(", ") + 2));
    EXPECT_EQ(all.err, (art.path() / "BAD.GIF").string() + ": Not a GIF File!\n");
    // Nothing for the failed file, nothing but the pictures, nothing beside the art.
    EXPECT_EQ(names_in(out.path()), (std::vector<std::string>{"A.ANS.png", "B.ANS.png"}));
    EXPECT_EQ(names_in(art.path()), (std::vector<std::string>{"A.ANS", "B.ANS", "BAD.GIF", "OLD.PNG"}));
    EXPECT_EQ(png_height(out.path() / "B.ANS.png"), 30 * 16);

    // Every file rendered: 0; the picture goes beside its file by default, replacing the old
    // one with a new file (the old one's other link keeps the old bytes).
    write_all(art.path() / "A.ANS.png", "old");
    fs::create_hard_link(art.path() / "A.ANS.png", scratch.path() / "kept");
    Ran one = run_qmorix("--render " + (art.path() / "A.ANS").string(), scratch.path());
    EXPECT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(qmtest::read_text(scratch.path() / "kept"), "old");
    EXPECT_EQ(png_width(art.path() / "A.ANS.png"), 720);

    // A file that is not there fails like any other; nothing named at all is a usage error.
    Ran missing = run_qmorix("--render " + (art.path() / "NONE.ANS").string(), scratch.path());
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, (art.path() / "NONE.ANS").string() + ": no such file or directory\n");
    EXPECT_EQ(run_qmorix("--render", scratch.path()).code, 2);
}

TEST(Render, TwoInputsNeverShareAPicture)
{
    if (qmtest::qmorix_path().empty())
        GTEST_SKIP() << "qmorix is not built beside the tests";
    qmtest::TempDir a, b, out, scratch;
    write_all(a.path() / "X.ANS", ansi_rows(3));
    write_all(b.path() / "X.ANS", ansi_rows(30));
    write_all(b.path() / "Y.ANS", ansi_rows(2));
    const std::string ax = (a.path() / "X.ANS").string(), bx = (b.path() / "X.ANS").string();
    const std::string png = (out.path() / "X.ANS.png").string();

    // The first named keeps the name; the later one fails and the other files go on.
    Ran both = run_qmorix("--render --jobs=2 --out=" + out.path().string() + " " + ax + " " + b.path().string() + " " + ax,
                          scratch.path());
    EXPECT_EQ(both.code, 1);
    EXPECT_EQ(both.err, bx + ": " + png + " is already the picture of " + ax + "\n");
    EXPECT_EQ(both.out, "rendered 2, failed 1, " + both.out.substr(both.out.rfind(", ") + 2));
    EXPECT_EQ(names_in(out.path()), (std::vector<std::string>{"X.ANS.png", "Y.ANS.png"}));
    EXPECT_EQ(png_height(png), 25 * 16);  // a's three rows, not b's thirty

    // Beside their files the same names are no collision, and a file named twice renders once.
    Ran beside = run_qmorix("--render " + ax + " " + bx + " " + ax, scratch.path());
    EXPECT_EQ(beside.code, 0) << beside.err;
    EXPECT_EQ(beside.out.substr(0, 22), "rendered 2, failed 0, ");
    EXPECT_EQ(png_height(b.path() / "X.ANS.png"), 30 * 16);
}

TEST(Render, ANamedPathThatIsNotThereStopsBeforeAnyScreen)
{
    if (qmtest::qmorix_path().empty())
        GTEST_SKIP() << "qmorix is not built beside the tests";
    qmtest::TempDir scratch;
    const std::string missing = (scratch.path() / "NIGHTSEA.ANS").string();
    Ran r = run_qmorix("--front=headless /NOMUSIC " + missing, scratch.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");  // not even the start-up log
    EXPECT_EQ(r.err, "qmorix: " + missing + ": no such file or directory\n");
}

}  // namespace
