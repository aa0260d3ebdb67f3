// The program in a real terminal: qmorix in a detached tmux pane, checked from the outside.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_process.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using qmtest::read_text;
using qmtest::run_command;
using qmtest::shell_quote;
using qmtest::wait_until;

using qmtest::TmuxSession;

// The built program in a pane, run from the test's own directory `d`: its art in art/, its
// exit code written to `exit_file`.
class TerminalTmux : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qmtest::have_command("tmux"))
            GTEST_SKIP() << "tmux is not installed";
        qmorix = qmtest::qmorix_path();
        if (qmorix.empty())
            GTEST_SKIP() << "qmorix is not built beside the tests";
    }
    // Whether the run has ended within `seconds`: its exit code written.
    bool ended(int seconds) const
    {
        return wait_until([&] { return fs::exists(exit_file) && fs::file_size(exit_file) > 0; }, seconds);
    }

    fs::path qmorix;
    qmtest::TempDir dir;
    const fs::path d = dir.path();
    const fs::path exit_file = d / "exit";
};

TEST_F(TerminalTmux, ProgramScreenOnTheAlternateScreenLogAndClosingLinesOnTheNormalOne)
{
    dir.write("art/PIC.ANS", "\x1b[1;33mHello\x1b[0m\r\n");
    TmuxSession tmux(d, "stty -g > " + (d / "before").string() + "; COLORTERM=truecolor " +
                     qmorix.string() + " --front=terminal --audio=off --dir=" + (d / "art").string() +
                     " /NOMUSIC; echo $? > " + exit_file.string() + "; stty -g > " +
                     (d / "after").string() + "; sleep 60");
    ASSERT_TRUE(wait_until(
        [&] { return fs::exists(exit_file) || tmux.capture().find("File mask") != std::string::npos; },
        30))
        << tmux.capture();

    if (!fs::exists(exit_file)) {
        // The browser: drawn on the alternate screen in 24-bit colour, the list showing the file
        // once the fade-in and the scan are done.
        EXPECT_EQ(tmux.flag("alternate_on"), "1");
        EXPECT_TRUE(wait_until([&] { return tmux.capture().find("PIC.ANS") != std::string::npos; }, 30))
            << tmux.capture();
        EXPECT_NE(tmux.capture("-p -e").find("38;2;"), std::string::npos);
        tmux.keys("Escape");
        ASSERT_TRUE(ended(30))
            << tmux.capture();
    }
    ASSERT_TRUE(wait_until([&] { return fs::exists(d / "after") && fs::file_size(d / "after") > 0; }, 10));
    EXPECT_EQ(read_text(exit_file), "0\n");
    EXPECT_EQ(read_text(d / "before"), read_text(d / "after")) << "terminal modes changed";
    EXPECT_EQ(tmux.flag("alternate_on"), "0");
    EXPECT_EQ(tmux.flag("cursor_flag"), "1");
    EXPECT_EQ(tmux.flag("mouse_any_flag"), "0");
    const std::string normal = tmux.capture();
    const size_t log = normal.find("\xe2\x96\xa0 init_mem: ");
    const size_t closing = normal.find("\xe2\x96\xa0 qmorix: terminating..");
    EXPECT_NE(log, std::string::npos) << normal;
    EXPECT_NE(closing, std::string::npos) << normal;
    EXPECT_LT(log, closing);
    // The log starts at the top of the user's screen: printed as lines, not drawn as cells.
    EXPECT_EQ(normal.find("* Quendalmorix v1.4"), normal.find('\n') + 1) << normal;
}

// With no front end named, a display that cannot be opened and a terminal on standard output,
// the program runs in the terminal.
TEST_F(TerminalTmux, AWindowThatCannotOpenFallsBackToTheTerminal)
{
    dir.write("art/PIC.ANS", "Hello\r\n");
    // SDL's failed look for a display leaves a desktop-bus buffer behind, not ours to report.
    TmuxSession tmux(d, "unset WAYLAND_DISPLAY; DISPLAY=:9999 ASAN_OPTIONS=detect_leaks=0 " + qmorix.string() + " --audio=off --dir=" +
                            (d / "art").string() + " /NOMUSIC; echo $? > " + exit_file.string() + "; sleep 60");
    ASSERT_TRUE(wait_until([&] { return tmux.capture().find("PIC.ANS") != std::string::npos; }, 30))
        << tmux.capture();
    EXPECT_EQ(tmux.flag("alternate_on"), "1");
    tmux.keys("Escape");
    ASSERT_TRUE(ended(30))
        << tmux.capture();
    EXPECT_EQ(read_text(exit_file), "0\n");
}

TEST_F(TerminalTmux, CtrlCOnceIsTheProgramsKeyTwiceInASecondEndsTheRunWithCode130)
{
    dir.write("art/PIC.ANS", "\x1b[1;33mHello\x1b[0m\r\n");
    // No COLORTERM: the terminal is asked about its colours, and the run goes on either way.
    TmuxSession tmux(d, "stty -g > " + (d / "before").string() + "; COLORTERM= " + qmorix.string() +
                            " --front=terminal --audio=off --dir=" + (d / "art").string() +
                            " /NOMUSIC; echo $? > " + exit_file.string() + "; stty -g > " +
                            (d / "after").string() + "; sleep 60");
    ASSERT_TRUE(wait_until([&] { return tmux.capture().find("PIC.ANS") != std::string::npos; }, 30))
        << tmux.capture();

    tmux.keys("C-c");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(fs::exists(exit_file)) << "one Ctrl+C is a key of the program's";
    EXPECT_EQ(tmux.flag("alternate_on"), "1");

    tmux.keys("C-c C-c");
    ASSERT_TRUE(wait_until([&] { return fs::exists(d / "after") && fs::file_size(d / "after") > 0; }, 30))
        << tmux.capture();
    EXPECT_EQ(read_text(exit_file), "130\n");
    EXPECT_EQ(read_text(d / "before"), read_text(d / "after")) << "terminal modes changed";
    EXPECT_EQ(tmux.flag("alternate_on"), "0");
    EXPECT_EQ(tmux.flag("cursor_flag"), "1");
    EXPECT_EQ(tmux.flag("mouse_any_flag"), "0");
}

}  // namespace
