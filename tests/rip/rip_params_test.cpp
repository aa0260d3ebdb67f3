#include <gtest/gtest.h>

#include "rip/rip_params.h"

namespace {

TEST(RipParams, MegaValueReadsBase36WithLowerCaseAsMinusOne)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},        {"0", 0},     {"9", 9},       {"A", 10},          {"Z", 35},
        {"10", 36},     {"0F", 15},   {"ZZ", 1295},   {"100", 1296},      {"ZZZZ", 1679615},
        {"0f", -1},     {"f", -1},    {"a0", -36},    {"-1", -35},        {"10000", 1679616},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(qm::mega_value(text), value) << '"' << text << '"';
}

TEST(RipParams, ParameterIsCutByTheCommandsEndAndToSixteenBits)
{
    struct Case {
        const char* command;
        int position, width;
        uint16_t value;
    };
    const Case cases[] = {
        {"c0F", 2, 2, 15},
        {"c5", 2, 2, 5},          // one digit gives its own value
        {"c", 2, 2, 0},           // none gives 0
        {"c0f", 2, 2, 0xffff},    // -1, cut to 16 bits
        {"=01ZZZZ02", 4, 4, static_cast<uint16_t>(1679615)},
        {"=0100FF02", 8, 2, 2},
        {"L0A0B0C0D", 8, 2, 13},
        {"L0A0B0C0D", 10, 2, 0},  // past the end
        {"1P0A0B01", 7, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::rip_param(c.command, c.position, c.width), c.value)
            << c.command << " @" << c.position << ":" << c.width;
}

}  // namespace
