// A whole run, headless: a tall ANSI file opened from the browser plays through, is left with
// Escape, and the browser comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/run_program.h"
#include "pc/machine.h"
#include "shell/program.h"
#include "support/headless_run.h"

namespace {

struct Shown {
    int start_cells;
    int preset_row_scan;
    int line_compare;
    std::string status;  // text-memory row 1
};

struct WholeRun {
    int exit_code = -1;
    std::vector<Shown> frames;
    std::string errors;
};

WholeRun run_with_script(const std::filesystem::path& dir, const std::string& script_text)
{
    WholeRun result;
    std::vector<host::ScriptCommand> script;
    std::string error;
    EXPECT_TRUE(host::parse_script(script_text, script, error)) << error;
    host::HeadlessHost front(std::move(script), [](std::string_view) {},
                             [&result](std::string_view s) { result.errors += s; });
    front.on_frame([&result](pc::Machine& m) {
        const auto& crtc = m.vga().crtc;
        std::string status;
        for (int c = 0; c < 80; ++c)
            status += static_cast<char>(m.vga().text[c * 2]);
        result.frames.push_back({crtc.start_address(), crtc.preset_row_scan(), crtc.line_compare(), status});
    });
    pc::Machine machine(pc::Profile{}, front, "/", dir.string());
    machine.runtime().set_command_line({"/NOMUSIC"});
    qm::Program program(machine);
    result.exit_code = host::run_program(machine, program);
    return result;
}

std::string picture(int rows)
{
    std::string text;
    for (int r = 1; r <= rows; ++r)
        text += "\x1b[1;3" + std::to_string(r % 8) + "mrow " + std::to_string(r) + "\x1b[0m\r\n";
    return text + "\x1a" "SAUCE00";
}

}  // namespace

TEST(TextViewFromBrowser, TallFilePlaysThroughAndEscapeReturnsToTheBrowser)
{
    qmtest::TempDir dir;
    dir.write("TALL.ANS", picture(60));
    const WholeRun run = run_with_script(dir.path(), "idle\n"
                                                     "key Down\n"
                                                     "key Enter\n"
                                                     "wait 100\n"
                                                     "key Esc\n"
                                                     "idle\n"
                                                     "key Esc\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;

    // The view's frames are the ones with the split line at 384.
    size_t first = 0;
    while (first < run.frames.size() && run.frames[first].line_compare != 384)
        ++first;
    ASSERT_LT(first, run.frames.size()) << "the viewer never split the screen";
    size_t end = first;
    while (end < run.frames.size() && run.frames[end].line_compare == 384)
        ++end;

    // 60 rows: 35 row steps down (frames 0-35) and back up (frames 36-71). At step i the
    // display start is (i + 1) x 80 cells, and the status bar shows i / 35 as a rounded
    // percentage from column 76, its gauge mark at column percentage div 2 + 23.
    struct Step {
        int i;
        int start_cells;
        const char* percent;
        size_t mark_column;
    };
    const Step steps[] = {{0, 80, "0  ", 23},     {1, 160, "3  ", 24},     {2, 240, "6  ", 26},
                          {7, 640, "20 ", 33},    {17, 1440, "49 ", 47},   {18, 1520, "51 ", 48},
                          {34, 2800, "97 ", 71},  {35, 2880, "100", 73}};
    ASSERT_GE(end - first, 72u);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.i);
        const Shown& down = run.frames[first + static_cast<size_t>(s.i)];
        const Shown& up = run.frames[first + static_cast<size_t>(71 - s.i)];
        for (const Shown* f : {&down, &up}) {
            EXPECT_EQ(f->start_cells, s.start_cells);
            EXPECT_EQ(f->status.substr(0, 22), "  QUENDALMORIX v1.4  [");
            EXPECT_EQ(f->status.find('\xfe') + 1, s.mark_column);
            EXPECT_EQ(f->status.substr(75, 3), s.percent);
        }
    }
    // Resting at the top until the Escape, then text mode again for the browser.
    for (size_t f = first + 72; f < end; ++f) {
        EXPECT_EQ(run.frames[f].start_cells, 80);
        EXPECT_EQ(run.frames[f].preset_row_scan, 0);
    }
    ASSERT_LT(end, run.frames.size());
    EXPECT_EQ(run.frames[end].start_cells, 0);
    EXPECT_EQ(run.frames[end].line_compare, 0x3ff);
}
