// The headless front end: the script, the dump read as JSON, the snapshot's pixels, the
// spent-script stop.
#include <gtest/gtest.h>

#include <optional>

#include "host/dump.h"
#include "host/headless/script.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/json.h"
#include "support/machine_fixture.h"
#include "support/png_file.h"

namespace {

using qmtest::Json;
using qmtest::read_text;

TEST(HeadlessScript, KeyNamesBecomeBiosEntries)
{
    struct Case {
        const char* name;
        uint16_t entry;
    };
    for (Case c : {Case{"Enter", 0x1c0d}, Case{"Esc", 0x011b}, Case{"Up", 0x4800},
                   Case{"PgDn", 0x5100}, Case{"F1", 0x3b00}, Case{"F10", 0x4400},
                   Case{"F12", 0x8600}, Case{"M", 0x324d}, Case{"m", 0x326d}, Case{"Alt+X", 0x2d00},
                   Case{"Bogus", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::key_entry(c.name), c.entry);
    }
}

TEST(HeadlessScript, ErrorsNameTheLine)
{
    std::vector<host::ScriptCommand> out;
    std::string error;
    EXPECT_FALSE(host::parse_script("idle\n# fine\nwait x\n", out, error));
    EXPECT_EQ(error, "script line 3: wait needs a frame count");
    out.clear();
    EXPECT_TRUE(host::parse_script("type a#b\nmouse down right\n", out, error));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].keys.size(), 3u);
    EXPECT_EQ(out[1].button_mask, 2);
}

TEST(HeadlessScript, UnknownKeyNameListsTheValidOnes)
{
    std::vector<host::ScriptCommand> out;
    std::string error;
    EXPECT_FALSE(host::parse_script("idle\nkey Escape\n", out, error));
    const std::string head = "script line 2: unknown key 'Escape'; key names: ";
    ASSERT_EQ(error.substr(0, head.size()), head);
    // Every name the list offers is one `key` takes.
    std::istringstream names(error.substr(head.size(), error.find(" (exact") - head.size()));
    int listed = 0;
    for (std::string name; names >> name; ++listed) {
        SCOPED_TRACE(name);
        if (name == "F1-F12") {
            EXPECT_NE(host::key_entry("F1"), 0);
            EXPECT_NE(host::key_entry("F12"), 0);
        } else {
            EXPECT_NE(host::key_entry(name), 0);
        }
    }
    EXPECT_EQ(listed, 16);
    EXPECT_NE(error.find("Alt+"), std::string::npos);
}

// A text row of a dump as it should read: `utf8` and spaces to 80 characters.
std::string row_of(const std::string& utf8)
{
    size_t characters = 0;
    for (char c : utf8)
        characters += (static_cast<uint8_t>(c) & 0xc0) != 0x80;
    return utf8 + std::string(80 - characters, ' ');
}

TEST(Headless, DumpAndSnapshotShowTheScreen)
{
    qmtest::TempDir out;
    auto dump = out.path() / "d.json";
    auto snap = out.path() / "s.png";
    auto run = qmtest::run_headless(
        {.machine = "os=windows,osver=3.10",
         .params = {"/?"},
         .script = "idle\ndump " + dump.string() + "\nsnap " + snap.string() + "\nkey Enter\n"});
    EXPECT_EQ(run.exit_code, 0);
    std::string error;
    const std::optional<Json> parsed = Json::parse(read_text(dump), &error);
    ASSERT_TRUE(parsed) << error;
    const Json& d = *parsed;
    EXPECT_EQ(d["mode"].number(), 3);
    // The Windows warning waits for a key, its second line on row 7 and the cursor below it.
    const Json& text = d["text"];
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text[0].string(), std::string(80, ' '));
    EXPECT_EQ(text[2].string(), row_of("* Use: \"QMORIX /?\" for command line options.."));
    EXPECT_EQ(text[3].string(), row_of("\u25a0 qmorix: Initating/Detecting.."));  // FEh is a square
    EXPECT_EQ(text[6].string(),
              row_of("                   if not already in it, then press any key to continue.."));
    const Json& attr = d["attr"];
    ASSERT_EQ(attr.size(), 25u);
    EXPECT_EQ(attr[3].string().substr(0, 8), "fe072007");  // character and attribute bytes
    const Json& cursor = d["cursor"];
    ASSERT_EQ(cursor.size(), 3u);
    EXPECT_EQ(cursor[0].number(), 1);
    EXPECT_EQ(cursor[1].number(), 8);
    EXPECT_TRUE(cursor[2].boolean());
    EXPECT_EQ(d["display_start"].number(), 0);
    EXPECT_EQ(d["preset_row_scan"].number(), 0);
    EXPECT_EQ(d["line_compare"].number(), 1023);
    EXPECT_EQ(d["frame"].kind(), Json::Kind::number);
    EXPECT_EQ(d["time_ms"].kind(), Json::Kind::number);
    // The text mode's DAC: entry n holds the EGA colour n (bits 0-2 blue, green, red at 2Ah,
    // bits 3-5 the same at 15h); entry 14h is the brown the attribute controller picks for 6.
    const std::string dac = d["dac"].string();
    ASSERT_EQ(dac.size(), 1536u);
    EXPECT_EQ(dac.substr(0, 48), "000000" "00002a" "002a00" "002a2a" "2a0000" "2a002a" "2a2a00" "2a2a2a");
    EXPECT_EQ(dac.substr(0x14 * 6, 6), "2a1500");
    EXPECT_EQ(dac.substr(0x38 * 6, 6), "151515");
    EXPECT_EQ(dac.substr(0x3f * 6, 6), "3f3f3f");
    // The text memory begins with the attr rows run together (80 x 25 cells of two bytes).
    std::string rows;
    for (const Json& r : attr.items())
        rows += r.string();
    ASSERT_EQ(rows.size(), 8000u);
    EXPECT_TRUE(d["vram_text"].string().compare(0, rows.size(), rows) == 0);

    // The snapshot: 9 x 16 cells, light grey (2Ah widened to AAh) on black, so a cell has lit
    // dots exactly when its character is not blank. The cursor's cell is left out: it blinks.
    const std::optional<qmtest::Picture> png = qmtest::read_png(snap);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 720);
    ASSERT_EQ(png->height, 400);
    for (uint32_t pixel : png->rgb)
        ASSERT_TRUE(pixel == 0 || pixel == 0xaaaaaa) << std::hex << pixel;
    int lit_cells = 0;
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            if (row == 7 && col == 0)
                continue;
            bool lit = false;
            for (int y = row * 16; y < row * 16 + 16; ++y)
                for (int x = col * 9; x < col * 9 + 9; ++x)
                    lit = lit || png->at(x, y) != 0;
            const std::string cell = rows.substr(static_cast<size_t>(row * 80 + col) * 4, 2);
            EXPECT_EQ(lit, cell != "20") << "column " << col + 1 << ", row " << row + 1;
            lit_cells += lit;
        }
    EXPECT_GT(lit_cells, 200);
}

// What the dump writes for characters that JSON must escape and for code page 437's own
// pictures of the control bytes.
TEST(Headless, DumpEscapesQuotesAndBackslashes)
{
    qmtest::MachineFixture f;
    const uint8_t cells[] = {'"', '\\', 0x00, 0x01, 0x0d, 0x7f, 0xb0, 0xff, 'a'};
    for (size_t i = 0; i < sizeof cells; ++i) {
        f.machine->vga().text[i * 2] = cells[i];
        f.machine->vga().text[i * 2 + 1] = 0x1f;
    }
    const std::string json = host::dump_json(*f.machine);
    EXPECT_NE(json.find(R"("\"\\ )"), std::string::npos) << "quote and backslash escaped";
    std::string error;
    const std::optional<Json> d = Json::parse(json, &error);
    ASSERT_TRUE(d) << error;
    // 00h blank, 01h a smiling face, 0Dh a note, 7Fh a house, B0h light shade, FFh no-break space.
    EXPECT_EQ((*d)["text"][0].string(), row_of("\"\\ \u263a\u266a\u2302\u2591\u00a0a"));
    EXPECT_EQ((*d)["attr"][0].string().substr(0, 20), "221f5c1f001f011f0d1f");
}

TEST(Headless, SpentScriptStopsWith124AfterThirtySeconds)
{
    auto run = qmtest::run_headless({.machine = "os=windows", .params = {"/?"}});
    EXPECT_EQ(run.exit_code, 124);
    EXPECT_NE(run.errors.find("30 seconds"), std::string::npos);
    ASSERT_TRUE(run.machine);
    EXPECT_GE(run.machine->now_ns(), 30'000'000'000LL);
    EXPECT_LT(run.machine->now_ns(), 31'000'000'000LL);
}

TEST(Headless, WaitCountsFrames)
{
    qmtest::TempDir out;
    auto dump = out.path() / "d.json";
    auto run = qmtest::run_headless({.machine = "os=windows",
                                     .params = {"/?"},
                                     .script = "wait 70\ndump " + dump.string() + "\nkey Enter\n"});
    const std::optional<Json> d = Json::parse(read_text(dump));
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)["frame"].number(), 70);
}

TEST(Headless, WaitRunsForHours)
{
    // Three hours of frames in the browser: the clock runs on past 2 h 08 m, where its tick
    // arithmetic once overflowed and froze the run.
    qmtest::TempDir out;
    auto dump = out.path() / "d.json";
    auto run = qmtest::run_headless(
        {.params = {"/NOMUSIC"}, .script = "wait 756000\ndump " + dump.string() + "\n"});
    EXPECT_EQ(run.exit_code, 124);
    std::string json = read_text(dump);
    EXPECT_NE(json.find("\"frame\": 756000,"), std::string::npos);
    EXPECT_NE(json.find("\"time_ms\": 10800000,"), std::string::npos);
}

}  // namespace
