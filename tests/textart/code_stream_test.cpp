// PCBoard and Avatar codes on their way to the ANSI emulator: codes cut across chunks, text
// that only looks like a code, the colour kept across line ends, and whole small files
// rendered as the text viewer renders them.
#include <gtest/gtest.h>

#include <string>

#include "textart/code_stream_decode.h"
#include "textart/code_translator.h"

namespace qm {
namespace {

std::string translate(TextArtFormat format, const std::string& in, size_t chunk = 1000)
{
    auto t = make_code_translator(format);
    std::vector<uint8_t> out;
    for (size_t i = 0; i < in.size(); i += chunk) {
        const std::string part = in.substr(i, chunk);
        t->translate(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(part.data()), part.size()), out);
    }
    t->finish(out);
    return std::string(out.begin(), out.end());
}

TextArtScreen render(TextArtFormat format, const std::string& file)
{
    TextArtResult r = decode_code_stream(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()), file.size()), format);
    EXPECT_TRUE(r.ok());
    return r.screen;
}

TEST(CodeTranslator, SgrGivesEveryAttributeFromAnyState)
{
    std::vector<uint8_t> out;
    append_sgr(0x9e, out);  // blink, blue background, bright yellow
    EXPECT_EQ(std::string(out.begin(), out.end()), "\x1b[0;1;5;33;44m");
    out.clear();
    append_sgr(0x07, out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "\x1b[0;37;40m");
}

TEST(PcboardCodes, ColourCodesInEveryChunkingAndLookalikesAsText)
{
    const std::string want = "a\x1b[0;1;37;41mb@X@XZ@x1F@\x1b[0;30;47mc@X1";
    for (size_t chunk : {1u, 2u, 3u, 1000u}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(translate(TextArtFormat::pcboard, "a@X4Fb@X@XZ@x1F@@X70c@X1", chunk), want);
    }
}

TEST(PcboardCodes, ColourComesBackAfterLineEndsAndBareLfStartsTheLine)
{
    EXPECT_EQ(translate(TextArtFormat::pcboard, "@X1Ea\nb\r\nc"),
              "\x1b[0;1;33;44ma\r\n\x1b[0;1;33;44mb\r\n\x1b[0;1;33;44mc");
    // After an ANSI sequence the emulator owns the colour.
    EXPECT_EQ(translate(TextArtFormat::pcboard, "@X1E\x1b[31m\r\nc"), "\x1b[0;1;33;44m\x1b[31m\r\nc");
}

TEST(PcboardCodes, RendersCellByCell)
{
    // Blink bit from the background digit; the colour stays across the bare LF.
    TextArtScreen s = render(TextArtFormat::pcboard, "@XF1AB\nC@X07D\x1aignored");
    ASSERT_EQ(s.width, 80);
    ASSERT_EQ(s.height, 2);
    EXPECT_EQ(s.character(0, 0), 'A');
    EXPECT_EQ(s.attribute(0, 0), 0xf1);
    EXPECT_EQ(s.attribute(1, 0), 0xf1);
    EXPECT_EQ(s.character(0, 1), 'C');
    EXPECT_EQ(s.attribute(0, 1), 0xf1);
    EXPECT_EQ(s.character(1, 1), 'D');
    EXPECT_EQ(s.attribute(1, 1), 0x07);
    EXPECT_EQ(s.character(2, 1), 0);
}

TEST(AvatarCodes, EveryCommandInEveryChunking)
{
    const std::string in = std::string("\x0c") + "\x16\x01\x9f" + "\x19-\x03" + "\x16\x02" +
                           "\x16\x08\x05\x0a" + "\x16\x03\x16\x04\x16\x05\x16\x06\x16\x07" +
                           "\x16\x19\x02xy\x02" + "\x16\x0c\x21\x02\x02" + "\x16\x09" + "z";
    const std::string want = std::string("\x1b[0;36;40m\x1b[2J") + "\x1b[0;1;37;44m" + "---" +
                             "\x1b[0;1;5;37;44m" + "\x1b[5;10H" + "\x1b[A\x1b[B\x1b[D\x1b[C\x1b[K" +
                             "xyxy" + "\x1b[0;34;42m" + "z";
    for (size_t chunk : {1u, 2u, 5u, 1000u}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(translate(TextArtFormat::avatar, in, chunk), want);
    }
}

TEST(AvatarCodes, CommandCutByTheEndShowsNothing)
{
    EXPECT_EQ(translate(TextArtFormat::avatar, "a\x19"), "a");
    EXPECT_EQ(translate(TextArtFormat::avatar, "a\x16\x08\x01"), "a");
    EXPECT_EQ(translate(TextArtFormat::avatar, "a\x16\x19\x05xy"), "a");
}

TEST(AvatarCodes, RendersCellByCell)
{
    // Clear screen in cyan, a repeated block in bright red on blue, a jump to row 3 column 5.
    TextArtScreen s = render(TextArtFormat::avatar,
                             std::string("\x0c") + "\x16\x01\x1c" + "\x19\xdb\x04" + "\r\nA" +
                                 "\x16\x08\x03\x05" + "B");
    ASSERT_EQ(s.height, 3);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(s.character(c, 0), 0xdb);
        EXPECT_EQ(s.attribute(c, 0), 0x1c);
    }
    EXPECT_EQ(s.character(4, 0), ' ');
    EXPECT_EQ(s.attribute(4, 0), 0x03);  // cleared in cyan
    EXPECT_EQ(s.character(0, 1), 'A');
    EXPECT_EQ(s.attribute(0, 1), 0x1c);
    EXPECT_EQ(s.character(4, 2), 'B');
}

}  // namespace
}  // namespace qm
