// Which terminals get 24-bit colour: the environment's word, and the terminal's own answer.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/terminal/colour_depth.h"

namespace {

using host::ColourDepth;

TEST(ColourDepth, FromTheEnvironment)
{
    struct Case {
        std::map<std::string, std::string> env;
        ColourDepth want;
    };
    const ColourDepth direct = ColourDepth::direct, indexed = ColourDepth::indexed256;
    const Case cases[] = {
        {{{"COLORTERM", "truecolor"}, {"TERM", "xterm-256color"}}, direct},
        {{{"COLORTERM", "24bit"}}, direct},
        {{{"COLORTERM", "yes"}, {"TERM", "xterm-256color"}}, indexed},
        {{{"TERM", "xterm-direct"}}, direct},
        {{{"TERM", "xterm-kitty"}}, direct},
        {{{"TERM", "alacritty"}}, direct},
        {{{"TERM", "wezterm"}}, direct},
        {{{"TERM", "foot"}}, direct},
        {{{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "iTerm.app"}}, direct},
        {{{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "Apple_Terminal"}}, indexed},
        {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "6800"}}, direct},
        {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "3405"}}, indexed},  // before 0.36
        {{{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "220401"}}, direct},
        {{{"TERM", "screen-256color"}}, indexed},
        {{}, indexed},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const auto& [name, value] : c.env)
            what += name + "=" + value + " ";
        SCOPED_TRACE(what);
        const auto getenv = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(host::colour_depth_from_env(getenv), c.want);
    }
}

TEST(ColourDepth, TheTerminalsAnswer)
{
    struct Case {
        const char* answer;
        bool complete;
        bool direct;
    };
    const Case cases[] = {
        // xterm started with direct colour: the capability with its value, then the attributes.
        {"\x1bP1+r524742=382F382F38\x1b\\\x1bP0+r5463\x1b\\\x1b[?64;1;2;6;9;15;18;21;22c", true, true},
        {"\x1bP0+r524742\x1b\\\x1bP1+r5463=\x1b\\\x1b[?62;22c", true, true},
        // A terminal that knows neither, or ignores the question: only the attributes.
        {"\x1bP0+r524742\x1b\\\x1b[?1;2c", true, false},
        {"\x1b[?62;c", true, false},
        // Not yet complete.
        {"\x1bP1+r524742=382F382F38\x1b\\", false, true},
        {"\x1b[?64;1", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.answer)));
        bool direct = false;
        EXPECT_EQ(host::parse_colour_answer(c.answer, direct), c.complete);
        EXPECT_EQ(direct, c.direct);
    }
    EXPECT_TRUE(host::terminal_may_be_asked("xterm-256color"));
    EXPECT_TRUE(host::terminal_may_be_asked("screen"));
    EXPECT_FALSE(host::terminal_may_be_asked("linux"));
    EXPECT_FALSE(host::terminal_may_be_asked("dumb"));
    EXPECT_FALSE(host::terminal_may_be_asked(nullptr));
}

}  // namespace
