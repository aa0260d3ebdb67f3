// The headless front end: the script, the dump's fields, the snapshot, the spent-script stop.
#include <gtest/gtest.h>


#include "host/headless/script.h"
#include "support/files.h"
#include "support/headless_run.h"

namespace {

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

TEST(Headless, DumpHasTheDocumentedFields)
{
    qmtest::TempDir out;
    auto dump = out.path() / "d.json";
    auto snap = out.path() / "s.png";
    auto run = qmtest::run_headless(
        {.machine = "os=windows,osver=3.10",
         .params = {"/?"},
         .script = "idle\ndump " + dump.string() + "\nsnap " + snap.string() + "\nkey Enter\n"});
    EXPECT_EQ(run.exit_code, 0);
    std::string json = read_text(dump);
    for (const char* field : {"\"mode\": 3", "\"text\": [", "\"attr\": [", "\"cursor\": [",
                              "\"display_start\": 0", "\"preset_row_scan\": 0",
                              "\"line_compare\": 1023", "\"dac\": \"", "\"frame\": ", "\"vram_text\": \""})
        EXPECT_NE(json.find(field), std::string::npos) << field;
    // The Windows warning waits for a key: the dump shows its second line on the screen.
    EXPECT_NE(json.find("\"                   if not already in it, then press any key to continue.."),
              std::string::npos);
    std::string png = read_text(snap);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) |
               uint8_t(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 720);
    EXPECT_EQ(be32(20), 400);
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
    std::string json = read_text(dump);
    EXPECT_NE(json.find("\"frame\": 70,"), std::string::npos);
}

}  // namespace
