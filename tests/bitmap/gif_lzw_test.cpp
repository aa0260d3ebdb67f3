#include "bitmap/gif_lzw.h"

#include <gtest/gtest.h>

#include <memory>

#include "bitmap/gif_fixture.h"
#include "support/random_pixels.h"

namespace qm {
namespace {

using qmtest::random_pixels;
using test::CodePacker;
using test::lzw_encode;

struct Decoded {
    uint8_t result = 0;
    std::vector<uint16_t> rows;              // screen rows in decoding order
    std::vector<std::vector<uint8_t>> pixels;
};

Decoded decode(std::span<const uint8_t> data, LzwImage image, LzwTables* tables = nullptr)
{
    auto own = std::make_unique<LzwTables>();
    Decoded d;
    ByteFeed feed(data);
    d.result = lzw_decode_image(tables ? *tables : *own, feed, image, [&](uint16_t row, std::span<const uint8_t> px) {
        d.rows.push_back(row);
        d.pixels.emplace_back(px.begin(), px.end());
    });
    return d;
}

std::vector<uint8_t> flatten(const Decoded& d)
{
    std::vector<uint8_t> all;
    for (const auto& row : d.pixels)
        all.insert(all.end(), row.begin(), row.end());
    return all;
}

TEST(GifLzw, LiteralsAndNewEntriesMakeTheRows)
{
    // m = 2: clear 4, end 5, first new entry 6, codes of 3 bits.
    CodePacker p;
    for (int code : {4, 1, 2, 6, 5})  // 1, 2, then 6 = "1 2"
        p.put(code, 3);
    Decoded d = decode(p.stream(2), {2, 2, false});
    EXPECT_EQ(d.result, 0);
    ASSERT_EQ(d.rows, (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(flatten(d), (std::vector<uint8_t>{1, 2, 1, 2}));
}

TEST(GifLzw, CodeEqualToNextFreeIsPreviousStringPlusItsFirstCharacter)
{
    CodePacker p;
    for (int code : {4, 3, 6, 7, 5})  // 3; 6 = "3 3"; 7 = "3 3 3"
        p.put(code, 3);
    Decoded d = decode(p.stream(2), {6, 1, false});
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(flatten(d), (std::vector<uint8_t>{3, 3, 3, 3, 3, 3}));
}

TEST(GifLzw, CodeWidthGrowsAtEachPowerOfTwo)
{
    // m = 8: clear 256, end 257, first entry 258; 9 bits until the next free code is 512, 10
    // until 1024, and so on. A stream of distinct pairs makes every code a new entry.
    std::vector<uint8_t> px = random_pixels(20000, 256, 7);
    Decoded d = decode(lzw_encode(px, 8), {100, 200, false});
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(flatten(d), px);
}

TEST(GifLzw, ClearCodeStartsTheTableAgain)
{
    // Long enough to fill the table several times; the encoder clears before it is full.
    for (int colours : {2, 4, 16, 256}) {
        SCOPED_TRACE(colours);
        int m = colours <= 4 ? 2 : colours == 16 ? 4 : 8;
        std::vector<uint8_t> px = random_pixels(60000, colours, static_cast<unsigned>(colours));
        Decoded d = decode(lzw_encode(px, m), {300, 200, false});
        EXPECT_EQ(d.result, 0);
        EXPECT_EQ(flatten(d), px);
    }
}

TEST(GifLzw, FullTableWithoutClearWarnsAndDecodesToTheEnd)
{
    std::vector<uint8_t> px = random_pixels(60000, 256, 3);
    Decoded d = decode(lzw_encode(px, 8, false), {300, 200, false});
    EXPECT_EQ(d.result, gif_result::TABLE_FULL);
    EXPECT_EQ(flatten(d), px);
}

TEST(GifLzw, StaleEntriesOfAnEarlierPictureDoNotLeak)
{
    // The table is never wiped; a second picture on the same tables must not see the first.
    auto tables = std::make_unique<LzwTables>();
    std::vector<uint8_t> first = random_pixels(40000, 256, 11);
    decode(lzw_encode(first, 8), {200, 200, false}, tables.get());
    std::vector<uint8_t> second = random_pixels(4000, 4, 12);
    Decoded d = decode(lzw_encode(second, 2), {100, 40, false}, tables.get());
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(flatten(d), second);
}

TEST(GifLzw, InterlacedRowsComeInFourPasses)
{
    struct Case {
        uint16_t height;
        std::vector<uint16_t> order;
    };
    const Case cases[] = {
        {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
        {2, {0, 1}},
        {1, {0}},
        {5, {0, 4, 2, 1, 3}},
        {16, {0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        std::vector<uint8_t> px(static_cast<size_t>(3 * c.height), 1);
        Decoded d = decode(lzw_encode(px, 2), {3, c.height, true});
        EXPECT_EQ(d.rows, c.order);
    }
}

TEST(GifLzw, RowsPastTheLastOneGoOnDownwards)
{
    // An image that brings more pixels than its height holds: the extra rows are drawn below
    // it, one by one, also after the interlace passes.
    std::vector<uint8_t> px(4 * 4, 1);
    EXPECT_EQ(decode(lzw_encode(px, 2), {2, 2, false}).rows, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(decode(lzw_encode(px, 2), {4, 2, true}).rows, (std::vector<uint16_t>{0, 1, 3, 4}));
}

TEST(GifLzw, ZeroLengthSubBlockIsReportedAndReadingGoesOn)
{
    std::vector<uint8_t> px = random_pixels(3000, 4, 5);
    std::vector<uint8_t> data = lzw_encode(px, 2);
    // Put an empty sub-block between the first and the second data block.
    std::vector<uint8_t> split = {data[0]};
    std::vector<uint8_t> codes;
    for (size_t i = 1; i + 1 < data.size();) {
        size_t n = data[i];
        codes.insert(codes.end(), data.begin() + static_cast<long>(i + 1), data.begin() + static_cast<long>(i + 1 + n));
        i += n + 1;
    }
    split.push_back(10);
    split.insert(split.end(), codes.begin(), codes.begin() + 10);
    split.push_back(0);
    for (size_t i = 10; i < codes.size(); i += 200) {
        size_t n = std::min<size_t>(200, codes.size() - i);
        split.push_back(static_cast<uint8_t>(n));
        split.insert(split.end(), codes.begin() + static_cast<long>(i), codes.begin() + static_cast<long>(i + n));
    }
    split.push_back(0);
    Decoded d = decode(split, {100, 30, false});
    EXPECT_EQ(d.result, gif_result::EMPTY_SUB_BLOCK);
    EXPECT_EQ(flatten(d), px);
}

TEST(GifLzw, FileEndingInsideTheDataIsUnexpectedEnd)
{
    std::vector<uint8_t> px = random_pixels(3000, 16, 9);
    std::vector<uint8_t> data = lzw_encode(px, 4);
    data.resize(data.size() / 2);
    Decoded d = decode(data, {100, 30, false});
    EXPECT_EQ(d.result, gif_result::UNEXPECTED_END);
    EXPECT_GT(d.rows.size(), 0u);
    EXPECT_LT(d.rows.size(), 30u);
    EXPECT_EQ(decode(std::vector<uint8_t>{}, {1, 1, false}).result, gif_result::UNEXPECTED_END);
}

TEST(GifLzw, EndCodeRightAfterClearIsABadCode)
{
    CodePacker p;
    for (int code : {4, 4, 5})
        p.put(code, 3);
    EXPECT_EQ(decode(p.stream(2), {1, 1, false}).result, gif_result::BAD_CODE);
}

TEST(GifLzw, CodePastNextFreeIsReportedAndTakenAsTheNextFree)
{
    // 1; then 7 while 6 is the next free code: read as 6 = "1 1"; then 2 makes entry 7 and
    // the next free code 8, so the end code comes in 4 bits.
    CodePacker p;
    for (int code : {4, 1, 7, 2})
        p.put(code, 3);
    p.put(5, 4);
    Decoded d = decode(p.stream(2), {4, 1, false});
    EXPECT_EQ(d.result, gif_result::BAD_CODE);
    EXPECT_EQ(flatten(d), (std::vector<uint8_t>{1, 1, 1, 2}));
}

TEST(GifLzw, UnusualMinimumCodeSizes)
{
    // Sizes 1, 10 and 11 are reported and decoded; above 11 the table cannot hold the codes
    // and nothing is decoded.
    for (int m : {10, 11}) {
        SCOPED_TRACE(m);
        std::vector<uint8_t> px = random_pixels(500, 2, static_cast<unsigned>(m));
        Decoded d = decode(lzw_encode(px, m), {50, 10, false});
        EXPECT_EQ(d.result, gif_result::BAD_CODE_SIZE);
        EXPECT_EQ(flatten(d), px);
    }
    // m = 1: clear 2, end 3, 2-bit codes until the first entry (4) fills them.
    CodePacker p;
    for (int code : {2, 1, 0})
        p.put(code, 2);
    p.put(3, 3);
    Decoded one = decode(p.stream(1), {2, 1, false});
    EXPECT_EQ(one.result, gif_result::BAD_CODE_SIZE);
    EXPECT_EQ(flatten(one), (std::vector<uint8_t>{1, 0}));

    std::vector<uint8_t> twelve = {12, 2, 0xff, 0xff, 0};
    Decoded d = decode(twelve, {1, 1, false});
    EXPECT_EQ(d.result, gif_result::BAD_CODE_SIZE);
    EXPECT_TRUE(d.rows.empty());
}

TEST(GifLzw, WideRowsAreCutToTheRowBuffer)
{
    const uint16_t width = 1500;
    std::vector<uint8_t> px = random_pixels(size_t{width} * 3, 256, 21);
    Decoded d = decode(lzw_encode(px, 8), {width, 3, false});
    ASSERT_EQ(d.rows.size(), 3u);
    for (size_t r = 0; r < 3; ++r) {
        ASSERT_EQ(d.pixels[r].size(), size_t{GIF_ROW_BUFFER_PIXELS});
        EXPECT_TRUE(std::equal(d.pixels[r].begin(), d.pixels[r].end(), px.begin() + static_cast<long>(r * width)));
    }
}

TEST(GifLzw, ZeroWidthImageMakesNoRows)
{
    std::vector<uint8_t> px(100, 1);
    Decoded d = decode(lzw_encode(px, 2), {0, 10, false});
    EXPECT_EQ(d.result, 0);
    EXPECT_TRUE(d.rows.empty());
}

}  // namespace
}  // namespace qm
