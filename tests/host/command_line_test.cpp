// The host command line: the options as parsed, and the built program started with them and
// watched from the outside: help, version, the errors for a bad option or directory, the
// choice of front end where there is neither a display nor a terminal, and the program's own
// help run headless.
#include "host/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/headless_run.h"
#include "support/program_process.h"

namespace {

namespace fs = std::filesystem;

std::string parse(std::vector<std::string> words, host::Options& out)
{
    words.insert(words.begin(), "qmorix");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    return host::parse_options(nullptr, static_cast<int>(argv.size()), argv.data(), out);
}

TEST(HostOptions, OptionsAreOursAndOtherWordsGoToTheProgram)
{
    host::Options o;
    ASSERT_EQ(parse({"/NOMUSIC", "--front=headless", "--dir=/tmp", "--script=s.txt", "--audio=out.wav",
                     "--scale=3", "--fullscreen", "--machine=cpu=4,os=os2", "/?"},
                    o),
              "");
    EXPECT_EQ(o.front, "headless");
    EXPECT_EQ(o.dir, "/tmp");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.audio, "out.wav");
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.program_params, (std::vector<std::string>{"/NOMUSIC", "/?"}));
    host::Options h;
    ASSERT_EQ(parse({"--help", "--version"}, h), "");
    EXPECT_TRUE(h.help);
    EXPECT_TRUE(h.version);
}

TEST(HostOptions, BadOptionsAreNamed)
{
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    const Case cases[] = {
        {{"--front=tv"}, "--front must be window, terminal or headless"},
        {{"--front"}, "--front must be window, terminal or headless"},
        {{"--dir"}, "option --dir needs a value"},
        {{"--dir="}, "option --dir needs a value"},
        {{"--script"}, "option --script needs a value"},
        {{"--audio"}, "option --audio needs a value"},
        {{"--scale=0"}, "--scale must be a number from 1 to 16"},
        {{"--scale=17"}, "--scale must be a number from 1 to 16"},
        {{"--scale=2x"}, "--scale must be a number from 1 to 16"},
        {{"--colour=on"}, "unknown option --colour (see --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        host::Options o;
        EXPECT_EQ(parse(c.words, o), c.error);
    }
    host::Options o;
    EXPECT_NE(parse({"--machine=cpu=x"}, o), "");
}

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
                                       " && env -u DISPLAY -u WAYLAND_DISPLAY " + environment + " " +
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
    EXPECT_EQ(help.output.rfind("Usage: qmorix [HOST OPTIONS] [PROGRAM PARAMETERS] [PATH]\n", 0), 0u) << help.output;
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
    // Named or chosen for the display: either way the window's own reason, and code 2.
    for (const std::string arguments : {"--front=window /NOMUSIC", "/NOMUSIC"}) {
        SCOPED_TRACE(arguments);
        const auto r = run(arguments, "DISPLAY=:9999");
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.output.rfind("qmorix: ", 0), 0u) << r.output;
        EXPECT_EQ(r.output.find("File mask"), std::string::npos);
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
