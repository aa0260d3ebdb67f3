// The built program started from a shell and watched from the outside: help, version, the
// errors for a bad option or directory, the choice of front end where there is neither a
// display nor a terminal, the front-end module's absence, and the program's own help run
// headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/headless_run.h"
#include "support/program_process.h"

namespace {

namespace fs = std::filesystem;

// The built program run from a shell: without a display and with a pipe on standard output,
// as CI runs it.
class HostCommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_qmorix = qmtest::qmorix_path();
        if (m_qmorix.empty())
            GTEST_SKIP() << "qmorix is not built beside the tests";
    }
    qmtest::CommandResult run(const std::string& arguments, const std::string& environment = "") const
    {
        return qmtest::run_limited("cd " + qmtest::shell_quote(m_dir.path().string()) +
                                       " && env -u DISPLAY -u WAYLAND_DISPLAY -u QMORIX_OPTIONS " + environment + " " +
                                       qmtest::shell_quote(m_qmorix.string()) + " " + arguments,
                                   60);
    }

    fs::path m_qmorix;
    qmtest::TempDir m_dir;
};

TEST_F(HostCommandLine, HelpAndVersionAnswerAndEnd)
{
    const auto help = run("--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.output.rfind("Usage: qmorix [HOST OPTIONS] [PROGRAM PARAMETERS]", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("--front=window|terminal|headless"), std::string::npos);
    const auto version = run("--version");
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.output, "qmorix 1.4\n");
}

TEST_F(HostCommandLine, ABadOptionOrDirectoryEndsWithCodeTwoAndSaysWhy)
{
    struct Case {
        std::string arguments;
        std::string output;
    };
    const std::string file = m_dir.write("PLAIN.TXT", "x").string();
    const Case cases[] = {
        {"--colour=on", "qmorix: unknown option --colour (see --help)\n"},
        {"--front=tv", "qmorix: --front must be window, terminal or headless\n"},
        {"--front=headless --dir=/nonexistent/qm", "qmorix: cannot open the directory /nonexistent/qm\n"},
        {"--front=headless --dir=" + file, "qmorix: cannot open the directory " + file + "\n"},
        {"--front=headless --script=/nonexistent/qm.txt", "qmorix: cannot read the script /nonexistent/qm.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto r = run(c.arguments);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.output, c.output);
    }
}

TEST_F(HostCommandLine, NoDisplayAndNoTerminalLeaveOnlyHeadless)
{
    const auto r = run("/NOMUSIC");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.output, "qmorix: no display and no terminal: use --front=headless\n");
}

TEST_F(HostCommandLine, AWindowThatCannotOpenIsAnErrorWithoutATerminalToFallBackTo)
{
    // Named or chosen for the display: either way the window's own reason, and code 2. (The
    // desktop bus SDL asks on the way keeps a buffer to the end, which the leak checker of a
    // sanitizer build would report as the program's.)
    for (const std::string arguments : {"--front=window /NOMUSIC", "/NOMUSIC"}) {
        SCOPED_TRACE(arguments);
        const auto r = run(arguments, "DISPLAY=:9999 ASAN_OPTIONS=detect_leaks=0");
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.output.rfind("qmorix: ", 0), 0u) << r.output;
        EXPECT_EQ(r.output.find("File mask"), std::string::npos);
    }
}

TEST_F(HostCommandLine, AProgramCopiedWithoutItsFrontEndModuleStillRunsHeadless)
{
    // The window and terminal live in qmorix-front.so beside the program, found through the
    // program's own path: a copy elsewhere runs headless and renders, and says what is missing
    // when asked for a window or a terminal.
    const fs::path copy = m_dir.path() / "bin" / "qmorix";
    fs::create_directories(copy.parent_path());
    fs::copy_file(m_qmorix, copy);
    const std::string program = qmtest::shell_quote(copy.string());
    const auto headless = qmtest::run_limited("cd " + qmtest::shell_quote(m_dir.path().string()) +
                                                  " && env -u DISPLAY -u WAYLAND_DISPLAY " + program +
                                                  " --front=headless /?",
                                              60);
    EXPECT_EQ(headless.exit_code, 0) << headless.output;
    for (const std::string front : {"window", "terminal"}) {
        SCOPED_TRACE(front);
        const auto r = qmtest::run_limited("cd " + qmtest::shell_quote(m_dir.path().string()) + " && " + program +
                                               " --front=" + front,
                                           60);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.output.rfind("qmorix: cannot load the window and terminal front ends: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find("qmorix-front.so"), std::string::npos) << r.output;
    }
}

TEST_F(HostCommandLine, TheProgramsOwnHelpRunsHeadlessAndEndsWithCodeZero)
{
    const auto r = run("--front=headless /?");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("* Quendalmorix v1.4 by Dravo & Tannick..\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("  Syntax: QMORIX [/NOMUSIC] [/NOMEM] [/?]\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find('\r'), std::string::npos) << "line ends are the host's";
}

}  // namespace
