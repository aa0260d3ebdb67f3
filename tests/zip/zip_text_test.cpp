// The ZIP listing's text routines, each as a table.
#include "zip/zip_text.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(ZipText, VisibleLengthSkipsColourCodes)
{
    const std::pair<std::string, int> cases[] = {
        {"", 0}, {"abc", 3}, {"^a", 0}, {"a^", 2}, {"^^x", 1}, {"\x03" "1x", 1}, {"A^BC.TXT", 6}, {"^", 1},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(visible_length(text), length) << text;
}

TEST(ZipText, FitRightAndFitLeft)
{
    struct Case {
        std::string text;
        int width;
        std::string right, left;
    };
    const Case cases[] = {
        {"900", 7, "    900", "900    "},
        {"12345678", 7, "1234567", "1234567"},
        {"", 3, "   ", "   "},
        {"^a1", 3, "  ^a1", "^a1  "},
        {"DOCS/README.TXT", 13, "DOCS/README.T", "DOCS/README.T"},
        {"A^BC.TXT", 8, "  A^BC.TXT", "A^BC.TXT  "},
        {"AB^C", 2, "AB^C", "AB^C"},
        {"^a12345", 3, "^a1", "^a123"},  // cut by characters on the right, by width on the left
        // A trailing code character counts once, then takes the first blank with it.
        {"AB^", 6, "   AB^", "AB^     "},
        {"AB\x03", 6, "   AB\x03", "AB\x03     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fit_right(c.text, c.width), c.right);
        EXPECT_EQ(fit_left(c.text, c.width), c.left);
    }
    // A text of nothing but colour codes still ends: it grows past 255 characters.
    std::string codes;
    for (int i = 0; i < 128; ++i)
        codes += "^a";
    EXPECT_EQ(fit_left(codes, 13).size(), codes.size() + 13);
}

TEST(ZipText, TwoDigitsHexDateTimeAttributes)
{
    EXPECT_EQ(two_digits("5"), "05");
    EXPECT_EQ(two_digits("12"), "12");
    EXPECT_EQ(two_digits("123"), "23");
    EXPECT_EQ(two_digits(""), "");

    EXPECT_EQ(hex_long(0x0a1b2c3d), "0a1b2c3d");
    EXPECT_EQ(hex_long(0), "00000000");
    EXPECT_EQ(hex_long(0xffffffff), "ffffffff");

    const std::pair<uint16_t, std::string> dates[] = {
        {(14 << 9) | (3 << 5) | 15, "03-15-94"},
        {(20 << 9) | (1 << 5) | 1, "01-01-00"},  // 2000
        {(0 << 9) | (0 << 5) | 7, "00-07-80"},   // month 0
        {(127 << 9) | (12 << 5) | 31, "12-31-07"},
    };
    for (const auto& [date, text] : dates)
        EXPECT_EQ(date_text(date), text);
    EXPECT_EQ(time_text((14 << 11) | (7 << 5) | 29), "14:07");
    EXPECT_EQ(time_text(0), "00:00");

    const std::tuple<uint8_t, uint8_t, std::string> attrs[] = {
        {0x20, 0, "--w- "}, {0x07, 0, "shr- "}, {0x08, 1, "--w?*"}, {0x01, 0x09, "--r-*"}, {0x00, 0x08, "--w- "},
    };
    for (const auto& [attr, flags, text] : attrs)
        EXPECT_EQ(attr_text(attr, flags), text);
}

}  // namespace
}  // namespace qm
