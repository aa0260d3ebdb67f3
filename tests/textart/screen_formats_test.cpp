// The decoders of the formats that store a screen: SAUCE's split, BIN's width, XBIN's parts
// and its four kinds of run, ADF's palette out of a whole DAC, IDF's runs and tail, and
// TundraDraw's cursor and 24-bit colours on a 16-entry palette. Each fixture is built here
// with its fields named; the faults each one catches are in its name.
#include <gtest/gtest.h>

#include "textart/adf_decode.h"
#include "textart/bin_decode.h"
#include "textart/idf_decode.h"
#include "textart/sauce_record.h"
#include "textart/text_art_decode.h"
#include "textart/tundra_decode.h"
#include "textart/xbin_decode.h"
#include "textart/fixture.h"

namespace qm {
namespace {

using qmtest::Bytes;
using qmtest::SauceFields;
using qmtest::append_sauce;

std::vector<uint8_t> row_of(const TextArtScreen& s, int row)
{
    std::vector<uint8_t> out;
    for (int c = 0; c < s.width; ++c) {
        out.push_back(s.character(c, row));
        out.push_back(s.attribute(c, row));
    }
    return out;
}

TEST(SauceRecord, SplitsCommentsAndEndMarkAndReadsFields)
{
    Bytes f;
    f.text("ABC");
    append_sauce(f.v, {.data_type = 5, .file_type = 40, .tinfo1 = 7, .flags = 0x05, .comments = 2});
    SauceSplit split = split_sauce(f.v);
    ASSERT_TRUE(split.sauce);
    EXPECT_EQ(std::string(split.content.begin(), split.content.end()), "ABC");
    EXPECT_TRUE(split.eof_mark_removed);
    EXPECT_EQ(split.sauce->data_type, 5);
    EXPECT_EQ(split.sauce->file_type, 40);
    EXPECT_EQ(split.sauce->tinfo1, 7);
    EXPECT_TRUE(split.sauce->non_blink());
    EXPECT_EQ(split.sauce->cell_width(), 9);
}

TEST(SauceRecord, CommentCountWithoutItsBlockLeavesTheContentWhole)
{
    // The record counts 3 comment lines, but no "COMNT" stands where they would begin.
    Bytes f;
    f.fill(300, 'x');
    append_sauce(f.v, {.comments = 0});
    f.v[f.v.size() - 128 + 104] = 3;
    SauceSplit split = split_sauce(f.v);
    ASSERT_TRUE(split.sauce);
    EXPECT_EQ(split.content.size(), 300u);
}

TEST(SauceRecord, NoRecordIsTheWholeFile)
{
    for (size_t size : {0u, 5u, 127u, 400u}) {
        std::vector<uint8_t> f(size, 0x1a);
        SauceSplit split = split_sauce(f);
        EXPECT_FALSE(split.sauce);
        EXPECT_EQ(split.content.size(), size);
    }
}

TEST(BinDecode, WidthFromSauceFileTypeAndIceFlag)
{
    // Binary text, file type 2: 4 columns. Five cells make two rows, the second padded.
    Bytes f;
    f.ramp(10, 0x41, 1);
    append_sauce(f.v, {.data_type = SAUCE_DATA_BINARY_TEXT, .file_type = 2, .flags = 0x03});
    TextArtResult r = decode_bin(f.v);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.screen.width, 4);
    EXPECT_EQ(r.screen.height, 2);
    EXPECT_TRUE(r.screen.ice);
    EXPECT_EQ(r.screen.cell_width, 8);
    EXPECT_EQ(row_of(r.screen, 1), (std::vector<uint8_t>{0x49, 0x4a, 0x20, 0x07, 0x20, 0x07, 0x20, 0x07}));
}

TEST(BinDecode, WithoutSauce160ColumnsAndATrailingCtrlZIsData)
{
    Bytes f;
    f.fill(160 * 2 * 2, 0x11).u8({0x41, 0x1a});  // two full rows, then 'A' on attribute 1Ah
    TextArtResult r = decode_bin(f.v);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.screen.width, 160);
    EXPECT_EQ(r.screen.height, 3);
    EXPECT_EQ(r.screen.attribute(0, 2), 0x1a);
    EXPECT_FALSE(r.screen.ice);
}

TEST(BinDecode, CtrlZBeforeSauceThatIsAnAttributeStays)
{
    // Even data ending in 1Ah, then the record's own Ctrl-Z: only the second is the mark.
    Bytes f;
    f.u8({'A', 0x1a});
    append_sauce(f.v, {.data_type = SAUCE_DATA_BINARY_TEXT, .file_type = 1});
    TextArtResult r = decode_bin(f.v);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.screen.width, 2);
    EXPECT_EQ(r.screen.height, 1);
    EXPECT_EQ(r.screen.attribute(0, 0), 0x1a);
}

// An XBIN header: "XBIN", Ctrl-Z, width, height, font height, flags.
Bytes xbin_header(int width, int height, int font_height, int flags)
{
    Bytes b;
    b.text("XBIN").u8({0x1a}).u16(width).u16(height).u8({font_height, flags});
    return b;
}

TEST(XbinDecode, PaletteFont512AndEveryKindOfRun)
{
    Bytes f = xbin_header(8, 2, 2, XBIN_FLAG_PALETTE | XBIN_FLAG_FONT | XBIN_FLAG_COMPRESSED |
                                       XBIN_FLAG_NON_BLINK | XBIN_FLAG_512_GLYPHS);
    f.ramp(48, 0x40, 1);           // palette bytes 40h..6Fh: the DAC keeps their low six bits
    f.ramp(2 * 512, 0, 1);         // 512 glyphs of 2 scan lines
    f.u8({0x01, 'a', 1, 'b', 2});  // no compression: 2 pairs
    f.u8({0x42, 'c', 3, 4, 5});    // same character, 3 attributes
    f.u8({0x82, 6, 'd', 'e', 'f'});  // same attribute, 3 characters
    f.u8({0xc7, 'g', 7});          // one pair 8 times: row 2 whole
    TextArtResult r = decode_xbin(f.v);
    ASSERT_TRUE(r.ok());
    const TextArtScreen& s = r.screen;
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.height, 2);
    EXPECT_TRUE(s.ice);
    EXPECT_FALSE(s.truncated);
    ASSERT_TRUE(s.palette);
    EXPECT_EQ((*s.palette)[0], 0x00);
    EXPECT_EQ((*s.palette)[47], 0x2f);
    ASSERT_TRUE(s.font);
    EXPECT_EQ(s.font->height, 2);
    EXPECT_EQ(s.font->glyph_count, 512);
    ASSERT_EQ(s.font->glyphs.size(), 1024u);
    EXPECT_EQ(s.font->glyphs[1023], 0xff);
    EXPECT_EQ(row_of(s, 0), (std::vector<uint8_t>{'a', 1, 'b', 2, 'c', 3, 'c', 4, 'c', 5, 'd', 6, 'e', 6, 'f', 6}));
    EXPECT_EQ(row_of(s, 1), (std::vector<uint8_t>{'g', 7, 'g', 7, 'g', 7, 'g', 7, 'g', 7, 'g', 7, 'g', 7, 'g', 7}));
}

TEST(XbinDecode, RawImageAndTruncatedDataLeavesBlanks)
{
    Bytes f = xbin_header(3, 1, 16, 0);
    f.u8({'x', 0x1f, 'y'});  // one pair and half of the next
    TextArtResult r = decode_xbin(f.v);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.screen.truncated);
    EXPECT_FALSE(r.screen.font);
    EXPECT_FALSE(r.screen.palette);
    EXPECT_EQ(row_of(r.screen, 0), (std::vector<uint8_t>{'x', 0x1f, 0x20, 0x07, 0x20, 0x07}));
}

TEST(XbinDecode, RunsNeverWritePastTheLastCell)
{
    Bytes f = xbin_header(2, 1, 16, XBIN_FLAG_COMPRESSED);
    f.u8({0xff, 'z', 9});  // 64 repeats for a 2-cell picture
    TextArtResult r = decode_xbin(f.v);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.screen.cells, (std::vector<uint8_t>{'z', 9, 'z', 9}));
}

TEST(XbinDecode, BadFilesGiveTheirErrors)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        TextArtError error;
    };
    const Case cases[] = {
        {"empty", {}, TextArtError::too_short},
        {"header cut", Bytes{}.text("XBIN").u8({0x1a}).u16(1).u16(1).u8({16}).v, TextArtError::too_short},
        {"signature", Bytes{}.text("XBIM").u8({0x1a}).u16(1).u16(1).u8({16, 0}).v, TextArtError::bad_signature},
        {"font height 0", xbin_header(1, 1, 0, XBIN_FLAG_FONT).v, TextArtError::bad_size},
        {"font height 33", xbin_header(1, 1, 33, XBIN_FLAG_FONT).v, TextArtError::bad_size},
        {"palette cut", xbin_header(1, 1, 16, XBIN_FLAG_PALETTE).fill(47, 0).v, TextArtError::too_short},
        {"font cut", xbin_header(1, 1, 8, XBIN_FLAG_FONT).fill(8 * 256 - 1, 0).v, TextArtError::too_short},
        {"too wide", xbin_header(TEXTART_MAX_COLUMNS + 1, 1, 16, 0).v, TextArtError::too_large},
        {"too many cells", xbin_header(4000, 65535, 16, 0).v, TextArtError::too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextArtResult r = decode_xbin(c.file);
        EXPECT_EQ(r.error, c.error);
        if (!r.ok()) {
            EXPECT_FALSE(text_art_error_text(r.error).empty());
        }
    }
}

TEST(AdfDecode, SixteenColoursFromTheDacEntriesOfTheDefaultPaletteRegisters)
{
    Bytes f;
    f.u8({1});                 // version
    f.ramp(192, 0, 1, 0x3f);   // 64 entries; entry i is (3i, 3i+1, 3i+2) mod 64
    f.ramp(4096, 0, 3);        // font
    f.ramp(2 * 81, 0x30, 1);   // 81 cells: a whole row and one more
    TextArtResult r = decode_adf(f.v);
    ASSERT_TRUE(r.ok());
    const TextArtScreen& s = r.screen;
    EXPECT_EQ(s.width, 80);
    EXPECT_EQ(s.height, 2);
    EXPECT_TRUE(s.ice);
    ASSERT_TRUE(s.palette);
    // Colour 6 (brown) is DAC entry 20: bytes 60..62, cut to six bits.
    EXPECT_EQ((*s.palette)[18], 60);
    EXPECT_EQ((*s.palette)[20], 62);
    // Colour 8 is DAC entry 56: bytes 168..170, mod 64.
    EXPECT_EQ((*s.palette)[24], 168 % 64);
    ASSERT_TRUE(s.font);
    EXPECT_EQ(s.font->glyphs[1], 3);
    EXPECT_EQ(s.character(0, 1), static_cast<uint8_t>(0x30 + 160));
    EXPECT_EQ(s.attribute(1, 1), TEXTART_BLANK_ATTRIBUTE);
}

TEST(AdfDecode, ShorterThanPaletteAndFontIsAnError)
{
    std::vector<uint8_t> f(ADF_IMAGE_OFFSET - 1, 1);
    EXPECT_EQ(decode_adf(f).error, TextArtError::too_short);
}

Bytes idf_header(int x1, int x2)
{
    Bytes b;
    b.u8({4}).text("1.4").u16(x1).u16(0).u16(x2).u16(0);
    return b;
}

TEST(IdfDecode, RunsThenFontAndPaletteAtTheEnd)
{
    Bytes f = idf_header(0, 3);       // 4 columns
    f.u8({'A', 0x1e});                // one cell
    f.u8({1, 0}).u16(5).u8({'#', 0x4f});  // a run of five
    f.ramp(4096, 0, 1);              // font
    f.ramp(48, 0x3e, 1);             // palette (values past 63 cut to six bits)
    append_sauce(f.v, {.data_type = 1});
    TextArtResult r = decode_idf(f.v);
    ASSERT_TRUE(r.ok());
    const TextArtScreen& s = r.screen;
    EXPECT_EQ(s.width, 4);
    EXPECT_EQ(s.height, 2);
    EXPECT_TRUE(s.ice);
    EXPECT_EQ(row_of(s, 0), (std::vector<uint8_t>{'A', 0x1e, '#', 0x4f, '#', 0x4f, '#', 0x4f}));
    EXPECT_EQ(row_of(s, 1), (std::vector<uint8_t>{'#', 0x4f, '#', 0x4f, 0x20, 7, 0x20, 7}));
    ASSERT_TRUE(s.font && s.palette);
    EXPECT_EQ(s.font->glyphs[4095], 0xff);
    EXPECT_EQ((*s.palette)[0], 0x3e);
    EXPECT_EQ((*s.palette)[2], 0x00);
}

TEST(IdfDecode, BadFilesGiveTheirErrors)
{
    EXPECT_EQ(decode_idf(Bytes{}.text("\x04" "1.5").fill(5000, 0).v).error, TextArtError::bad_signature);
    EXPECT_EQ(decode_idf(idf_header(0, 79).fill(4096, 0).v).error, TextArtError::too_short);
    EXPECT_EQ(decode_idf(idf_header(5, 4).fill(4144, 0).v).error, TextArtError::bad_size);
    EXPECT_EQ(decode_idf(idf_header(0, 65535).fill(4144, 0).v).error, TextArtError::too_large);
    // A run whose count field is cut off ends the data.
    TextArtResult r = decode_idf(idf_header(0, 1).u8({1, 0, 9}).fill(4144, 0).v);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.screen.height, 0);
}

Bytes tundra_header()
{
    Bytes b;
    b.u8({24}).text("TUNDRA24");
    return b;
}

TEST(TundraDecode, CursorCommandsAndColoursInFirstUseOrder)
{
    Bytes f = tundra_header();
    f.u8({2, 'R'}).be32(0xff0000);             // red on the default black
    f.u8({3, 'B'}).be32(0x0000ff);             // red on blue
    f.u8({6, 'W'}).be32(0xffffff).be32(0x000000);
    f.u8({1}).be32(1).be32(78);                // row 1, column 78
    f.u8({'x', 'y', 'z'});                     // 'z' wraps to row 2
    TextArtResult r = decode_tundra(f.v);
    ASSERT_TRUE(r.ok());
    const TextArtScreen& s = r.screen;
    EXPECT_EQ(s.width, 80);
    EXPECT_EQ(s.height, 3);
    EXPECT_TRUE(s.ice);
    // Entries: 0 red, 1 black, 2 blue, 3 white, then (blank cells) 4 light grey.
    EXPECT_EQ(s.attribute(0, 0), 0x10);
    EXPECT_EQ(s.attribute(1, 0), 0x20);
    EXPECT_EQ(s.attribute(2, 0), 0x13);
    EXPECT_EQ(s.character(0, 2), 'z');
    EXPECT_EQ(s.attribute(0, 2), 0x13);
    EXPECT_EQ(s.attribute(3, 0), 0x14);
    ASSERT_TRUE(s.palette);
    const std::array<uint8_t, 15> first = {63, 0, 0, 0, 0, 0, 0, 0, 63, 63, 63, 63, 42, 42, 42};
    EXPECT_TRUE(std::equal(first.begin(), first.end(), s.palette->begin()));
}

TEST(TundraDecode, PastSixteenColoursTheNearestEntry)
{
    Bytes f = tundra_header();
    for (uint32_t i = 0; i < 16; ++i)
        f.u8({6, 'a'}).be32(i * 0x100000).be32(0);  // 16 reds: 0 is shared with black
    f.u8({2, 'b'}).be32(0xf80000);  // a 17th colour: nearest to the brightest red
    TextArtResult r = decode_tundra(f.v);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.screen.attribute(16, 0) & 0x0f, 15);
}

TEST(TundraDecode, BadAndCutFiles)
{
    EXPECT_EQ(decode_tundra(Bytes{}.u8({24}).text("TUNDRA2").v).error, TextArtError::too_short);
    EXPECT_EQ(decode_tundra(Bytes{}.u8({24}).text("TUNDRA25").v).error, TextArtError::bad_signature);
    // A position far down cuts the picture there instead of making it gigabytes tall.
    TextArtResult r = decode_tundra(tundra_header().u8({1}).be32(0xfffffff0).be32(0).u8({'a'}).v);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.screen.truncated);
    EXPECT_EQ(r.screen.height, 0);
    // A command cut off by the end draws nothing.
    r = decode_tundra(tundra_header().u8({'a', 6, 'b', 0, 0}).v);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.screen.height, 1);
    EXPECT_EQ(r.screen.character(1, 0), 0x20);
}

TEST(TextArtDecode, FormatsByExtensionInAnyCase)
{
    EXPECT_EQ(text_art_format_for("PIC.BIN"), TextArtFormat::bin);
    EXPECT_EQ(text_art_format_for("c:\\art\\pic.xb"), TextArtFormat::xbin);
    EXPECT_EQ(text_art_format_for("A.Adf"), TextArtFormat::adf);
    EXPECT_EQ(text_art_format_for("A.IDF"), TextArtFormat::idf);
    EXPECT_EQ(text_art_format_for("A.TND"), TextArtFormat::tundra);
    EXPECT_EQ(text_art_format_for("A.PCB"), TextArtFormat::pcboard);
    EXPECT_EQ(text_art_format_for("A.AVT"), TextArtFormat::avatar);
    EXPECT_FALSE(text_art_format_for("A.ANS"));
    EXPECT_FALSE(text_art_format_for("XB"));
    EXPECT_FALSE(text_art_format_for("A.XBIN"));
}

}  // namespace
}  // namespace qm
