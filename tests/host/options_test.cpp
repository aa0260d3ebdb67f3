// The host command line and QMORIX_OPTIONS: which words are ours, which go to the program, and
// which source has the last word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/options.h"

namespace {

// Parses `env` (null: no variable) and the command line `args` (without the program name).
std::string parse(const char* env, std::vector<std::string> args, host::Options& out)
{
    std::vector<char*> argv{const_cast<char*>("qmorix")};
    for (std::string& a : args)
        argv.push_back(a.data());
    return host::parse_options(env, static_cast<int>(argv.size()), argv.data(), out);
}

TEST(HostOptions, ModernComesFromEitherSourceAndTheCommandLineHasTheLastWord)
{
    struct Case {
        const char* env;
        std::vector<std::string> args;
        bool modern;
    };
    for (const Case& c : {Case{nullptr, {}, false}, Case{nullptr, {"--modern"}, true},
                          Case{"--modern", {}, true}, Case{"  --modern\t", {"/NOMUSIC"}, true},
                          Case{"--modern", {"--modern=off"}, false},
                          Case{"--modern=off", {"--modern=on"}, true}, Case{"", {}, false}}) {
        SCOPED_TRACE(testing::Message() << (c.env ? c.env : "(unset)") << " / " << c.args.size());
        host::Options out;
        EXPECT_EQ(parse(c.env, c.args, out), "");
        EXPECT_EQ(out.profile.modern, c.modern);
    }
}

TEST(HostOptions, EnvironmentIsReadFirstAndHoldsHostOptionsOnly)
{
    host::Options out;
    ASSERT_EQ(parse("--front=terminal --machine=mouse=0,cpu=5 --dir=\"/tmp/my art\"",
                    {"--front=headless", "--machine=cpu=7", "/nomusic"}, out),
              "");
    EXPECT_EQ(out.front, "headless");
    EXPECT_EQ(out.profile.mouse_buttons, 0);  // kept from the variable
    EXPECT_EQ(out.profile.cpu_class, 7);      // replaced by the command line
    EXPECT_EQ(out.dir, "/tmp/my art");
    EXPECT_EQ(out.program_params, std::vector<std::string>{"/nomusic"});

    host::Options bad;
    EXPECT_EQ(parse("--modern /NOMUSIC", {}, bad), "only host options may stand there, not '/NOMUSIC' (in QMORIX_OPTIONS)");
    EXPECT_EQ(parse("--bogus", {}, bad), "unknown option --bogus (see --help) (in QMORIX_OPTIONS)");
    EXPECT_EQ(parse("--dir=\"/tmp", {}, bad), "QMORIX_OPTIONS has a quote that is not closed");
    EXPECT_EQ(parse(nullptr, {"--modern=yes"}, bad), "--modern takes no value, or on or off");
}

TEST(HostOptions, OptionsAreOursAndOtherWordsGoToTheProgram)
{
    host::Options o;
    ASSERT_EQ(parse(nullptr, {"/NOMUSIC", "--front=headless", "--dir=/tmp", "--script=s.txt", "--audio=out.wav",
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
    ASSERT_EQ(parse(nullptr, {"--help", "--version"}, h), "");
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
        EXPECT_EQ(parse(nullptr, c.words, o), c.error);
    }
    host::Options o;
    EXPECT_NE(parse(nullptr, {"--machine=cpu=x"}, o), "");
}

}  // namespace
