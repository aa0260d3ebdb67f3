// The picture viewers and the ZIP lister opened from the browser in whole headless runs: what
// the snapshots show while a picture is up, the messages and key waits after it, the listing
// and the lister's error line.
#include <gtest/gtest.h>

#include <random>

#include "bitmap/gif_fixture.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/png_file.h"
#include "zip/zip_fixture.h"

namespace qm {
namespace {

using qmtest::HeadlessRun;
using qmtest::Picture;
using qmtest::TempDir;

// A snapshot's pixels; an empty picture when it is missing.
Picture snapshot(const std::filesystem::path& path)
{
    return qmtest::read_png(path).value_or(Picture{});
}

uint8_t red(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 16); }
uint8_t green(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 8); }

// Row `row` (from 1) of the text memory in a dump.
std::string dump_row(const std::filesystem::path& path, int row)
{
    const std::string json = qmtest::read_text(path);
    size_t at = json.find("\"vram_text\": \"") + 14 + static_cast<size_t>(row - 1) * 320;
    std::string text;
    for (size_t i = at; i < at + 320; i += 4)
        text += static_cast<char>(std::stoi(json.substr(i, 2), nullptr, 16));
    return text;
}

// The attribute bytes of row `row` (from 1) of the text memory in a dump.
std::vector<uint8_t> dump_row_attributes(const std::filesystem::path& path, int row)
{
    const std::string json = qmtest::read_text(path);
    size_t at = json.find("\"vram_text\": \"") + 14 + static_cast<size_t>(row - 1) * 320;
    std::vector<uint8_t> attributes;
    for (size_t i = at + 2; i < at + 320; i += 4)
        attributes.push_back(static_cast<uint8_t>(std::stoi(json.substr(i, 2), nullptr, 16)));
    return attributes;
}

// A whole-number field of a dump.
int dump_number(const std::filesystem::path& path, const std::string& name)
{
    const std::string json = qmtest::read_text(path);
    const size_t at = json.find("\"" + name + "\": ");
    return at == std::string::npos ? -1 : std::stoi(json.substr(at + name.size() + 4));
}

struct BrowserView {
    HeadlessRun run;
    std::filesystem::path out;
};

// Opens the one file of `dir` (the entry below "..") and follows `after` with Escape.
BrowserView open_in_browser(const TempDir& dir, const TempDir& out, const std::vector<std::string>& after,
                    const std::string& machine = "")
{
    std::string script = "idle\nkey Down\nkey Enter\nidle\n";
    for (const std::string& line : after) {
        std::string l = line;
        if (l.rfind("snap ", 0) == 0 || l.rfind("dump ", 0) == 0)
            l = l.substr(0, 5) + (out.path() / l.substr(5)).string();
        script += l + "\n";
    }
    script += "key Esc\n";
    return {qmtest::run_headless({.machine = machine, .params = {"/NOMUSIC"}, .script = script, .dir = dir.path()}),
            out.path()};
}

std::vector<uint8_t> ramp(size_t n, int colours)
{
    std::mt19937 rng(5);
    std::vector<uint8_t> px(n);
    for (size_t i = 0; i < n; ++i)
        px[i] = static_cast<uint8_t>((i / 7 + rng() % 2) % static_cast<size_t>(colours));
    return px;
}

std::vector<uint8_t> gif_of(uint16_t w, uint16_t h, const std::vector<uint8_t>& px, bool clear_when_full = true)
{
    test::GifFileSpec s;
    s.width = w;
    s.height = h;
    for (int i = 0; i < 256; ++i)
        s.global_table.insert(s.global_table.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 128});
    s.image_data = test::lzw_encode(px, 8, clear_when_full);
    return test::make_gif(s);
}

std::string bytes(const std::vector<uint8_t>& v)
{
    return {v.begin(), v.end()};
}

TEST(ViewersHeadless, GifIsShownUntilAKeyThenTheBrowserReturns)
{
    TempDir dir, out;
    std::vector<uint8_t> px = ramp(320 * 200, 256);
    dir.write("PIC.GIF", bytes(gif_of(320, 200, px)));
    BrowserView r = open_in_browser(dir, out, {"snap shown.png", "dump shown.json", "key Space", "idle", "dump back.json"});
    ASSERT_EQ(r.run.exit_code, 0);
    // The dump names the mode shown: the VESA mode with its size, then text mode 3 again.
    EXPECT_EQ(dump_number(r.out / "shown.json", "mode"), 0x100);
    EXPECT_EQ(dump_number(r.out / "shown.json", "width"), 640);
    EXPECT_EQ(dump_number(r.out / "shown.json", "height"), 400);
    EXPECT_EQ(dump_number(r.out / "back.json", "mode"), 3);
    EXPECT_EQ(dump_number(r.out / "back.json", "width"), 720);
    EXPECT_EQ(dump_number(r.out / "back.json", "height"), 400);
    const Picture snap = snapshot(r.out / "shown.png");
    ASSERT_EQ(snap.width, 640);  // mode 100h
    ASSERT_EQ(snap.height, 400);
    for (int y = 0; y < 200; y += 13)
        for (int x = 0; x < 320; x += 11) {
            const uint8_t index = px[static_cast<size_t>(y) * 320 + x];
            const uint32_t c = snap.at(x, y);
            // 8-bit colours at the DAC's six bits, widened again as a VGA does.
            const uint8_t r6 = index >> 2, g6 = static_cast<uint8_t>(255 - index) >> 2;
            ASSERT_EQ(red(c), (r6 << 2) | (r6 >> 4)) << x << "," << y;
            ASSERT_EQ(green(c), (g6 << 2) | (g6 >> 4)) << x << "," << y;
        }
    // One key brings the browser back, its selection line on row 25 and no message.
    EXPECT_NE(dump_row(r.out / "back.json", 25).find("PIC.GIF"), std::string::npos);
}

TEST(ViewersHeadless, GifMessagesAndTheirKeyWaits)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string machine;
        int keys_before_message;
        std::string message;
    };
    std::vector<uint8_t> px = ramp(300 * 300, 256);
    std::vector<uint8_t> good = gif_of(300, 300, px);
    std::vector<uint8_t> not_gif = good;
    not_gif[2] = 'X';
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    const size_t descriptor = 13 + 768;
    ASSERT_EQ(good[descriptor], 0x2c);
    std::vector<uint8_t> junk = good, no_image = good;
    junk[descriptor] = 0x2d;
    no_image[descriptor] = 0x3b;
    const Case cases[] = {
        {"not a GIF", not_gif, "", 0, "Not a GIF File!"},
        {"a byte that starts no block", junk, "", 0, "Corrupt GIF File!"},
        {"trailer before the image", no_image, "", 0, "No Image In GIF File!"},
        {"cut short", cut, "", 0, "Unexpected End Of File"},
        {"no VESA", good, "vesa=none", 0, "VESA not installed!"},
        {"full table", gif_of(300, 300, px, false), "", 1, "Warning: Bit Size went past 12 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, out;
        dir.write("PIC.GIF", bytes(c.file));
        std::vector<std::string> steps;
        for (int i = 0; i < c.keys_before_message; ++i)
            steps.insert(steps.end(), {"snap shown.png", "key Space", "idle"});
        steps.insert(steps.end(), {"dump message.json", "key Space", "idle", "dump back.json"});
        BrowserView r = open_in_browser(dir, out, steps, c.machine);
        ASSERT_EQ(r.run.exit_code, 0);
        if (c.keys_before_message) {
            EXPECT_EQ(snapshot(r.out / "shown.png").width, 640);
        }
        EXPECT_NE(dump_row(r.out / "message.json", 25).find(c.message), std::string::npos)
            << dump_row(r.out / "message.json", 25);
        EXPECT_EQ(dump_row(r.out / "back.json", 25).find(c.message), std::string::npos);
    }
}

TEST(ViewersHeadless, PcxIsShownInMode13h)
{
    TempDir dir, out;
    std::vector<uint8_t> f(128, 0);
    f[0] = 10;
    f[1] = 5;
    f[2] = 1;
    f[3] = 8;
    f[10] = 199;  // Ymax
    f[65] = 1;
    f[66] = 0x40;  // 320 bytes a line
    f[67] = 0x01;
    for (int y = 0; y < 200; ++y) {
        f.push_back(0xc0 | 40);
        f.push_back(static_cast<uint8_t>(y));
        for (int k = 0; k < 280 / 40; ++k) {
            f.push_back(0xc0 | 40);
            f.push_back(static_cast<uint8_t>(255 - k));
        }
    }
    f.push_back(12);
    for (int i = 0; i < 256; ++i)
        f.insert(f.end(), {static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i)});
    dir.write("PIC.PCX", bytes(f));
    BrowserView r = open_in_browser(dir, out, {"snap shown.png", "dump shown.json", "key Space", "idle", "dump back.json"});
    ASSERT_EQ(r.run.exit_code, 0);
    EXPECT_EQ(dump_number(r.out / "shown.json", "mode"), 0x13);
    EXPECT_EQ(dump_number(r.out / "shown.json", "width"), 320);
    EXPECT_EQ(dump_number(r.out / "shown.json", "height"), 200);
    const Picture snap = snapshot(r.out / "shown.png");
    ASSERT_EQ(snap.width, 320);
    ASSERT_EQ(snap.height, 200);
    const uint8_t r6 = 150 >> 2;
    EXPECT_EQ(red(snap.at(10, 150)), (r6 << 2) | (r6 >> 4));  // colour 150 in row 150
    EXPECT_EQ(green(snap.at(10, 150)), 0);
    EXPECT_EQ(red(snap.at(45, 150)), 255);  // colour 255: 63 widened
}

TEST(ViewersHeadless, ZipListingOrItsErrorThenTheBrowser)
{
    TempDir dir, out;
    test::ZipMember m{.name = "README.TXT", .method = 8, .compressed = 495, .uncompressed = 900, .crc = 0x0a1b2c3d,
                      .date = (14 << 9) | (3 << 5) | 15, .time = (14 << 11) | (7 << 5)};
    dir.write("ART.ZIP", bytes(test::make_zip({m})));
    BrowserView r = open_in_browser(dir, out, {"dump listing.json", "key Space", "idle"});
    ASSERT_EQ(r.run.exit_code, 0);
    EXPECT_EQ(dump_row(r.out / "listing.json", 1).substr(0, 22), " Viewing File: ART.ZIP");
    EXPECT_EQ(dump_row(r.out / "listing.json", 3).substr(0, 8), " Length ");
    EXPECT_EQ(dump_row(r.out / "listing.json", 5).substr(0, 75),
              "    900 DeflatN     495  45%  03-15-94  14:07  0a1b2c3d --w-  README.TXT   ");
    EXPECT_EQ(dump_row(r.out / "listing.json", 10).substr(0, 26), " Press any key to quit... ");

    // A damaged archive gets its error line, and the usual key brings the browser back.
    TempDir bad_dir, bad_out;
    bad_dir.write("BAD.ZIP", "this is no archive at all");
    BrowserView bad = open_in_browser(bad_dir, bad_out, {"dump error.json", "key Space", "idle", "dump back.json"});
    EXPECT_EQ(bad.run.exit_code, 0);
    EXPECT_EQ(dump_row(bad.out / "error.json", 3).substr(0, 36), "Error - Corrupted or Not a ZIP File.");
    EXPECT_EQ(dump_row(bad.out / "error.json", 6).substr(0, 26), " Press any key to quit... ");
    EXPECT_NE(dump_row(bad.out / "back.json", 25).find("BAD.ZIP"), std::string::npos);
}

TEST(ViewersHeadless, ZipListingAfterAMaskChangeIsLightGreyOnBlack)
{
    // The mask prompt echoes white on brown; the listing that follows is in the plain colours.
    TempDir dir, out;
    dir.write("ART.ZIP", bytes(test::make_zip({{.name = "README.TXT", .compressed = 5, .uncompressed = 5}})));
    BrowserView r = open_in_browser(dir, out, {"dump listing.json", "key Space", "idle"});
    const std::string script = "idle\nkey M\ntype *.ZIP\nkey Enter\nidle\nkey Down\nkey Enter\nidle\ndump " +
                               (out.path() / "masked.json").string() + "\nkey Space\nidle\nkey Esc\n";
    auto masked = qmtest::run_headless({.params = {"/NOMUSIC"}, .script = script, .dir = dir.path()});
    ASSERT_EQ(masked.exit_code, 0);
    for (int row : {3, 5, 7}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(dump_row(out.path() / "masked.json", row), dump_row(out.path() / "listing.json", row));
        const auto attributes = dump_row_attributes(out.path() / "masked.json", row);
        EXPECT_EQ(std::count(attributes.begin(), attributes.end(), 0x07), 80) << row;
    }
}

// An archive member's name reaches standard output through the console mirror: its BEL and
// BS stay on the PC (a beep, a cursor step) and never reach the user's terminal.
TEST(ViewersHeadless, ZipMemberNamesSendNoControlBytesToTheTerminal)
{
    TempDir dir, out;
    test::ZipMember m{.name = "RING\x07\x08ME.TXT", .uncompressed = 3, .crc = 0x12345678};
    dir.write("ART.ZIP", bytes(test::make_zip({m})));
    BrowserView r = open_in_browser(dir, out, {"key Space", "idle"});
    ASSERT_EQ(r.run.exit_code, 0);
    EXPECT_NE(r.run.console.find("RINGME.TXT"), std::string::npos) << r.run.console;
    EXPECT_EQ(r.run.console.find_first_of("\x07\x08"), std::string::npos);
}

}  // namespace
}  // namespace qm
