#include "pc/dos/wildcard.h"

#include <gtest/gtest.h>

namespace {

TEST(Wildcard, MatchesAsDosDoesOnEightDotThreeNames)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "README", true},         // no extension: still matched
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*.ANS", "X.ANS", true},
        {"*.ans", "X.ANS", true},        // patterns in any letter case
        {"*.ANS", "X.ASC", false},
        {"*.ANS", "X", false},
        {"*", "README", true},
        {"*", "README.TXT", false},      // "*" alone is "????????.   ": no extension
        {"*.", "README", true},
        {"*.", "README.TXT", false},
        {"??.ANS", "A.ANS", true},       // "?" also matches the padding at the end of a part
        {"?.ANS", "AB.ANS", false},
        {"A?C", "ABC", true},
        {"A?C", "AC", false},            // but not a missing character in the middle
        {"R*.T*", "README.TXT", true},
        {"RE*ME.TXT", "RELAX.TXT", true}, // what follows a star in its part is ignored
        {"*.A*", "X.ANS", true},
        {"*.A*", "X.BAT", false},
        {"LONGFILENAME.TXT", "LONGFILE.TXT", true},  // long parts are cut, as DOS cuts them
        {"README.TXT", "README.TXT", true},
        {"README.TXT", "README.TX", false},
        {"\x81*.*", "\x9a" "BER.TXT", true},  // ü matches Ü
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        const auto pattern = pc::fcb_name(c.pattern, true);
        const auto name = pc::fcb_name(c.name, false);
        ASSERT_TRUE(pattern.has_value());
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(pc::fcb_matches(*pattern, *name), c.match);
    }
}

TEST(Wildcard, TemplatesOfNamesAndPatterns)
{
    auto text = [](const char* part, bool wildcards) {
        const auto fcb = pc::fcb_name(part, wildcards);
        return fcb ? std::string(fcb->begin(), fcb->end()) : std::string("<none>");
    };
    EXPECT_EQ(text("*.*", true), "???????????");
    EXPECT_EQ(text("a*.b?", true), "A???????B? ");
    EXPECT_EQ(text("readme", false), "README     ");
    EXPECT_EQ(text("..", false), "..         ");
    EXPECT_EQ(text("*.*", false), "<none>");   // wildcards only where asked for
    EXPECT_EQ(text("", true), "<none>");
    EXPECT_EQ(text(".ANS", true), "<none>");
    EXPECT_EQ(text("A.B.C", true), "<none>");
    EXPECT_EQ(text("A+B", true), "<none>");
    EXPECT_EQ(text("A B", false), "<none>");
    EXPECT_EQ(pc::fcb_to_string(*pc::fcb_name("x.y", false)), "X.Y");
    EXPECT_EQ(pc::fcb_to_string(*pc::fcb_name("name.", false)), "NAME");
}

}  // namespace
