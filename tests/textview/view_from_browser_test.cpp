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
#include "textview/text_view.h"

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

    const int last = 60 - 25;
    ASSERT_GE(end - first, static_cast<size_t>(2 * (last + 1)));
    for (int i = 0; i <= last; ++i) {
        SCOPED_TRACE(i);
        const Shown& down = run.frames[first + static_cast<size_t>(i)];
        const Shown& up = run.frames[first + static_cast<size_t>(2 * last + 1 - i)];
        const int percent = qm::scroll_percent(i, last);
        for (const Shown* f : {&down, &up}) {
            EXPECT_EQ(f->start_cells, (i + 1) * 80);
            EXPECT_EQ(f->status.substr(0, 22), "  QUENDALMORIX v1.4  [");
            EXPECT_EQ(f->status.find('\xfe'), static_cast<size_t>(percent / 2 + 22));
            EXPECT_EQ(std::stoi(f->status.substr(75, 3)), percent);
        }
    }
    // Resting at the top until the Escape, then text mode again for the browser.
    for (size_t f = first + 2 * (last + 1); f < end; ++f) {
        EXPECT_EQ(run.frames[f].start_cells, 80);
        EXPECT_EQ(run.frames[f].preset_row_scan, 0);
    }
    ASSERT_LT(end, run.frames.size());
    EXPECT_EQ(run.frames[end].start_cells, 0);
    EXPECT_EQ(run.frames[end].line_compare, 0x3ff);
}
