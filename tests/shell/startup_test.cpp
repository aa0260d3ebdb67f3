// The start-up and shutdown of a whole run, headless: log lines, options, exit codes.
#include <gtest/gtest.h>

#include "support/headless_run.h"

namespace {

using qmtest::HeadlessSetup;
using qmtest::run_headless;

const char* const BANNER =
    "\n"
    "* Quendalmorix v1.4 by Dravo & Tannick..\n"
    "* Use: \"QMORIX /?\" for command line options..\n"
    "■ qmorix: Initating/Detecting..\n";

TEST(Startup, HelpPrintsTheSyntaxAndEndsWithZero)
{
    auto run = run_headless({.machine = "heap=200000,mouse=2", .params = {"/?"}});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.console, std::string(BANNER) +
                               "■ init_os: operating system: DOS v6.22\n"
                               "■ init_mouse: detecting.. found a mouse with 2 buttons\n"
                               "■ init_cpu: detecting.. 486dx/66+\n"
                               "■ init_mem: 200000 bytes free..\n"
                               "■ qmorix_help: \n"
                               "  Syntax: QMORIX [/NOMUSIC] [/NOMEM] [/?]\n"
                               "\n"
                               "  /NOMUSIC - Disable music.. use this if it crashes..\n"
                               "  /NOMEM   - Disable memory check.. use with caution!\n"
                               "  /?       - This help screen..\n");
}

TEST(Startup, MemoryBoundaryIsStrict)
{
    struct Case {
        const char* heap;
        int exit_code;
        bool error_lines;
    };
    for (auto c : {Case{"147728", 255, true}, Case{"147729", 0, false}}) {
        SCOPED_TRACE(c.heap);
        auto run = run_headless({.machine = std::string("heap=") + c.heap, .params = {"/?"}});
        EXPECT_EQ(run.exit_code, c.exit_code);
        bool has_error = run.console.find("■ init_mem: Error!  Not enough memory!\n"
                                          "            You have 147728 bytes free.  You need "
                                          "147728 byte free.\n") != std::string::npos;
        EXPECT_EQ(has_error, c.error_lines);
        EXPECT_EQ(run.console.find("qmorix_help") != std::string::npos, !c.error_lines);
    }
}

TEST(Startup, NoMemSkipsTheCheckAndHelpStillShows)
{
    auto run = run_headless({.machine = "heap=1000", .params = {"/nomem", "/?"}});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.console.find("Error!"), std::string::npos);
    EXPECT_NE(run.console.find("■ qmorix_help: \n"), std::string::npos);
}

TEST(Startup, SwitchesMustBeParametersOfTheirOwn)
{
    auto run = run_headless({.machine = "heap=1000", .params = {"/NOMEM/?"}});
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_EQ(run.console.find("qmorix_help"), std::string::npos);
}

TEST(Startup, ParametersAreSplitFromTheCommandTailAtBlanks)
{
    // One word of the host's command line holding two switches is two parameters to DOS.
    auto run = run_headless({.machine = "heap=1000", .params = {"/nomem /?"}});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.console.find("■ qmorix_help: \n"), std::string::npos);

    // The tail holds 127 characters: a switch that ends at the 127th counts, one past it is cut.
    for (const size_t filler : {124, 125}) {
        SCOPED_TRACE(filler);
        auto cut = run_headless({.params = {std::string(filler, 'x'), "/?", "/NOMUSIC"}, .script = "idle\nkey Esc\n"});
        EXPECT_EQ(cut.exit_code, 0);
        EXPECT_EQ(cut.console.find("qmorix_help") != std::string::npos, filler == 124);
    }
}

TEST(Startup, OldProcessorsAreRefusedWithExitZero)
{
    struct Case {
        int cpu;
        const char* name;
        bool refused;
    };
    const Case cases[] = {{0, "unknown", true}, {1, "unknown", true}, {2, "unknown", true},
                          {3, "unknown", true}, {4, "188", true},     {5, "186", true},
                          {6, "286", false},    {7, "386", false},    {8, "486", false},
                          {9, "486dx/66+", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpu);
        auto run = run_headless({.machine = "cpu=" + std::to_string(c.cpu), .params = {"/?"}});
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_NE(run.console.find(std::string("■ init_cpu: detecting.. ") + c.name + "\n"),
                  std::string::npos);
        bool refused = run.console.find("■ init_cpu_error: you need a 286 to run this..\n"
                                        "■ qmorix_error: error initiating, powering down system\n") !=
                       std::string::npos;
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(run.console.find("init_mem") == std::string::npos, c.refused);
    }
}

TEST(Startup, OperatingSystemLines)
{
    struct Case {
        const char* machine;
        const char* line;
    };
    const Case cases[] = {
        {"os=dos,osver=6.22", "■ init_os: operating system: DOS v6.22\n"},
        {"os=os2,osver=2.30", "■ init_os: operating system: OS/2 v2.30\n"},
        {"os=desqview,osver=2.26",
         "■ init_os: operating system: DESQView v0.0\n"
         "■ init_os_warning: This will run under DesQView, but it's not recommended\n"},
        {"os=topview", "■ init_os: operating system: TopView v0.0\n"},
        // Without osver, each system reports a version it really had.
        {"os=dos", "■ init_os: operating system: DOS v6.22\n"},
        {"os=os2", "■ init_os: operating system: OS/2 v2.30\n"},
        {"osver=2.11,os=os2", "■ init_os: operating system: OS/2 v2.11\n"},
        {"os=windows", "■ init_os: operating system: Windows v3.10\n"},
        {"os=windows,osver=3.0", "■ init_os: operating system: Windows v3.0\n"},
        {"os=windows,osver=3.10",
         "■ init_os: operating system: Windows v3.10\n"
         "■ init_os_warning: please press alt+enter to go into full screen mode\n"
         "                   if not already in it, then press any key to continue..\n"
         "■ init_mouse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        auto run = run_headless({.machine = c.machine, .params = {"/?"}, .script = "key Space\n"});
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_NE(run.console.find(c.line), std::string::npos) << run.console;
    }
}

TEST(Startup, WindowsWaitsForAKeyBeforeTheMouseLine)
{
    auto run = run_headless({.machine = "os=windows,osver=3.10", .params = {"/?"}});
    EXPECT_EQ(run.exit_code, 124);
    EXPECT_EQ(run.console.find("init_mouse"), std::string::npos);
}

TEST(Startup, MouseLines)
{
    auto none = run_headless({.machine = "mouse=0", .params = {"/?"}});
    EXPECT_NE(none.console.find("■ init_mouse: detecting.. no mouse detected..\n0 buttons\n"),
              std::string::npos);
    auto odd = run_headless({.machine = "mouse=-1", .params = {"/?"}});
    EXPECT_NE(odd.console.find("found a mouse with -1 buttons\n"), std::string::npos);
}

TEST(Startup, MusicLineAndClosing)
{
    auto quiet = run_headless({.params = {"/NOMUSIC"}, .script = "idle\nkey Esc\n"});
    EXPECT_NE(quiet.console.find("■ init_sb: music disabled by request..\n"), std::string::npos);
    auto music = run_headless({.params = {}, .script = "idle\nkey Esc\n"});
    EXPECT_NE(music.console.find("■ init_sb: playing music..\n"), std::string::npos);
    EXPECT_EQ(music.exit_code, 0);
    EXPECT_NE(music.console.find("■ qmorix: terminating..\n\n"), std::string::npos);
}

}  // namespace

namespace {

TEST(Startup, HeapExhaustedWithNoMemEndsWithTheReportAndItsNumber)
{
    auto run = qmtest::run_headless({.machine = "heap=60000", .params = {"/NOMEM", "/NOMUSIC"}, .script = "idle\nkey Esc\n"});
    EXPECT_EQ(run.exit_code, 203);
    auto at = run.console.find("q_morix_error: #203\nq_morix_debug: Address = ");
    ASSERT_NE(at, std::string::npos) << run.console;
    EXPECT_NE(run.console.find("\n** REPORT THIS TO TANNICK OR DRAVO **\n", at), std::string::npos);
    EXPECT_EQ(run.console.find("terminating"), std::string::npos);
}

}  // namespace
