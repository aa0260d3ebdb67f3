// A headless run ends wherever the program waits for a key: `idle` returns there and a spent
// script stops the run with 124, whether the program blocks in a read or polls the keyboard
// under a picture that stands still.
#include <gtest/gtest.h>

#include <functional>

#include "pc/clock.h"
#include "pc/machine.h"
#include "support/files.h"
#include "support/headless_run.h"

namespace {

long dump_number(const std::string& json, const std::string& field)
{
    const size_t at = json.find("\"" + field + "\": ");
    return at == std::string::npos ? -1 : std::stol(json.substr(at + field.size() + 4));
}

std::string tall_text()
{
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

struct WaitCase {
    const char* name;
    std::string file;   // the one file in the directory ("" for none)
    std::string bytes;  // its contents
    std::string keys;   // script lines that lead from the browser to the wait
    std::function<bool(const std::string&)> shown;  // a dump shows the screen of the wait
};

bool has(const std::string& json, const std::string& part)
{
    return json.find(part) != std::string::npos;
}

std::vector<WaitCase> wait_cases()
{
    const std::filesystem::path samples = std::filesystem::path(QM_SOURCE_DIR) / "samples";
    auto open = std::string("key Down\nkey Enter\n");
    return {
        // Back at the top after the play-through, browsing: a loop on the retrace that polls.
        {"tall text view", "TALL.TXT", tall_text(), open,
         [](const std::string& d) {
             return has(d, "\"display_start\": 80,") && has(d, "\"line_compare\": 384,") &&
                    has(d, "\"line 1     ");
         }},
        {"short text view", "SHORT.TXT", "one\r\ntwo\r\n", open,
         [](const std::string& d) { return has(d, "\"one       "); }},
        {"RIP screen", "NIGHTRD.RIP", qmtest::read_text(samples / "NIGHTRD.RIP"), open,
         [](const std::string& d) { return has(d, "\"mode\": 18,"); }},
        {"GIF screen", "AURORA.GIF", qmtest::read_text(samples / "AURORA.GIF"), open,
         [](const std::string& d) { return !has(d, "\"mode\": 3,") && !has(d, "\"mode\": 19,"); }},
        {"PCX screen", "SUNSET.PCX", qmtest::read_text(samples / "SUNSET.PCX"), open,
         [](const std::string& d) { return has(d, "\"mode\": 19,"); }},
        {"ZIP screen", "PICTURES.ZIP", qmtest::read_text(samples / "PICTURES.ZIP"), open,
         [](const std::string& d) { return has(d, "Press any key to quit..."); }},
        {"mask prompt", "", "", "key M\n",
         [](const std::string& d) { return has(d, "Enter New File Mask"); }},
    };
}

TEST(HeadlessWaits, IdleReturnsAndSpentScriptStopsAtEveryKeyWait)
{
    for (const WaitCase& c : wait_cases()) {
        SCOPED_TRACE(c.name);
        qmtest::TempDir dir;
        if (!c.file.empty())
            dir.write(c.file, c.bytes);
        // `idle` returns once the program waits; from then the spent script gives it 30 s.
        qmtest::TempDir out;
        const auto dump = out.path() / "d.json";
        auto run = qmtest::run_headless({.params = {"/NOMUSIC"},
                                         .script = "idle\n" + c.keys + "idle\ndump " + dump.string() + "\n",
                                         .dir = dir.path()});
        EXPECT_EQ(run.exit_code, 124);
        EXPECT_NE(run.errors.find("waited 30 seconds for input"), std::string::npos) << run.errors;
        ASSERT_TRUE(run.machine);
        const std::string json = qmtest::read_text(dump);
        EXPECT_TRUE(c.shown(json));
        const long waited_ms = run.machine->now_ns() / pc::NS_PER_MS - dump_number(json, "time_ms");
        EXPECT_GE(waited_ms, 30'000);
        EXPECT_LT(waited_ms, 30'100);
        // A script spent on the way there ends the run the same.
        auto spent = qmtest::run_headless({.params = {"/NOMUSIC"}, .script = "idle\n" + c.keys, .dir = dir.path()});
        EXPECT_EQ(spent.exit_code, 124);
        ASSERT_TRUE(spent.machine);
        EXPECT_GE(spent.machine->now_ns(), 30 * pc::NS_PER_SECOND);
    }
}

}  // namespace
