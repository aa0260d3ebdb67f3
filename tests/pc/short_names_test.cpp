#include "pc/dos/short_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

std::map<std::string, std::string> assign(std::vector<std::string> names)
{
    const std::vector<std::string> short_names = pc::assign_short_names(names);
    std::map<std::string, std::string> by_host;
    for (size_t i = 0; i < names.size(); ++i)
        by_host[names[i]] = short_names[i];
    return by_host;
}

TEST(ShortNames, ValidNamesAreUpperCasedAndOthersRefused)
{
    struct Case {
        const char* host;
        const char* dos;  // nullptr: no 8.3 name of its own
    };
    const Case cases[] = {
        {"readme.txt", "README.TXT"},
        {"ReadMe.Txt", "README.TXT"},
        {"A", "A"},
        {"12345678.abc", "12345678.ABC"},
        {"x_y-z!{}.a~b", "X_Y-Z!{}.A~B"},
        {"m\xc3\xbcsik.ans", "M\x9aSIK.ANS"},   // ü is CP437 81h, upper case 9Ah
        {"\xc3\xa0.ans", "\x85.ANS"},            // à has no upper case in CP437: stays 85h
        {"longnames.ans", nullptr},              // nine name characters
        {"abc.defg", nullptr},                   // four extension characters
        {"a.b.c", nullptr},
        {"name.", nullptr},
        {".bashrc", nullptr},
        {"with space.txt", nullptr},
        {"a+b.txt", nullptr},
        {"a[1].txt", nullptr},
        {"\xe2\x82\xac.txt", nullptr},           // €: not in CP437
        {"\xe2\x98\xba.ans", nullptr},           // ☺: its CP437 form is the control byte 01h
        {"\xff.txt", nullptr},                   // no UTF-8
        {"\xc3.txt", nullptr},                   // a cut-off sequence
        {"\xc0\xaf.txt", nullptr},               // an overlong "/"
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const std::optional<std::string> name = pc::valid_short_name(c.host);
        if (c.dos)
            EXPECT_EQ(name, std::optional<std::string>(c.dos));
        else
            EXPECT_FALSE(name.has_value());
    }
}

TEST(ShortNames, AliasesTakeStemExtensionAndTheLowestFreeNumber)
{
    const auto names = assign({
        "Long Name.ans",
        "LONGNA~1.ANS",      // a genuine 8.3 name that the first alias would collide with
        "longname2.ans",
        "my.long.name.txt",  // the extension is what follows the last dot
        ".bashrc",           // leading dots are dropped from the alias
        ".config.old",
        "...",
        "a+b c.ansi",        // "+" becomes "_", the blank goes
        "\xe6\x97\xa5\xe6\x9c\xac.ans",  // 日本: no CP437 glyphs
        "\xff\xfe" "abc.txt",            // no UTF-8
        "caf\xc3\xa9 au lait.txt",       // é is CP437 82h, upper case 90h
        "name.",
    });
    EXPECT_EQ(names.at("LONGNA~1.ANS"), "LONGNA~1.ANS");
    EXPECT_EQ(names.at("Long Name.ans"), "LONGNA~2.ANS");
    EXPECT_EQ(names.at("longname2.ans"), "LONGNA~3.ANS");
    EXPECT_EQ(names.at("my.long.name.txt"), "MYLONG~1.TXT");
    EXPECT_EQ(names.at(".bashrc"), "BASHRC~1");
    EXPECT_EQ(names.at(".config.old"), "CONFIG~1.OLD");
    EXPECT_EQ(names.at("..."), "_~1");
    EXPECT_EQ(names.at("a+b c.ansi"), "A_BC~1.ANS");
    EXPECT_EQ(names.at("\xe6\x97\xa5\xe6\x9c\xac.ans"), "__~1.ANS");
    EXPECT_EQ(names.at("\xff\xfe" "abc.txt"), "__ABC~1.TXT");
    EXPECT_EQ(names.at("caf\xc3\xa9 au lait.txt"), "CAF\x90" "AU~1.TXT");
    EXPECT_EQ(names.at("name."), "NAME~1");
}

TEST(ShortNames, LetterCaseTwinsGetAliasesInBytewiseOrder)
{
    const auto names = assign({"readme.txt", "Readme.txt", "README.TXT"});
    EXPECT_EQ(names.at("README.TXT"), "README.TXT");
    EXPECT_EQ(names.at("Readme.txt"), "README~1.TXT");
    EXPECT_EQ(names.at("readme.txt"), "README~2.TXT");
}

TEST(ShortNames, SameDirectoryGivesSameAliasesInAnyOrder)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("picture number " + std::to_string(i) + ".gif");
    names.push_back("PICTUR~3.GIF");
    names.push_back("picture.gif");
    const auto reference = assign(names);
    std::mt19937 rng(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(names.begin(), names.end(), rng);
        EXPECT_EQ(assign(names), reference);
    }
    // All distinct, all 8.3.
    std::set<std::string> seen;
    for (const auto& [host, dos] : reference) {
        EXPECT_TRUE(seen.insert(dos).second) << dos;
        EXPECT_TRUE(pc::valid_short_name(dos).has_value()) << dos;
    }
}

TEST(ShortNames, AnEntryKeepsItsAliasWhenANewNameSortsBeforeIt)
{
    const std::vector<std::string> before = {"longname_b.txt"};
    const auto first = pc::assign_short_names(before);
    ASSERT_EQ(first[0], "LONGNA~1.TXT");
    const std::vector<std::string> after = {"longname_b.txt", "longname_a.txt"};
    // Read afresh, the new name takes ~1; read with the earlier aliases, the old name keeps it.
    EXPECT_EQ(pc::assign_short_names(after)[0], "LONGNA~2.TXT");
    const std::unordered_map<std::string, std::string> kept = {{"longname_b.txt", first[0]}};
    const auto sticky = pc::assign_short_names(after, &kept);
    EXPECT_EQ(sticky[0], "LONGNA~1.TXT");
    EXPECT_EQ(sticky[1], "LONGNA~2.TXT");
}

TEST(ShortNames, NumbersPastNineShortenTheStem)
{
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i)
        names.push_back("image_no_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".gif");
    const auto by_host = assign(names);
    EXPECT_EQ(by_host.at("image_no_00.gif"), "IMAGE_~1.GIF");
    EXPECT_EQ(by_host.at("image_no_08.gif"), "IMAGE_~9.GIF");
    EXPECT_EQ(by_host.at("image_no_09.gif"), "IMAGE~10.GIF");
    EXPECT_EQ(by_host.at("image_no_10.gif"), "IMAGE~11.GIF");
}

TEST(ShortNames, DosUpperFollowsCodePage437)
{
    EXPECT_EQ(pc::dos_upper("abz{"), "ABZ{");
    EXPECT_EQ(pc::dos_upper("\x87\x81\x82\x84\x86\x91\x94\xa4"),
              "\x80\x9a\x90\x8e\x8f\x92\x99\xa5");
    EXPECT_EQ(pc::dos_upper("\x85\xe1"), "\x85\xe1");  // à and ß have no upper case here
}

}  // namespace
