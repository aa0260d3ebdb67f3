#include "host/wav_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/files.h"
#include "support/headless_run.h"

namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(WavWriter, HeaderDescribes16BitPcmAndItsLength)
{
    qmtest::TempDir dir;
    const auto path = dir.path() / "out.wav";
    host::WavWriter wav;
    ASSERT_TRUE(wav.open(path.string(), 44100, 2));
    const int16_t frames[] = {1, -1, 0x1234, -0x1234, 32767, -32768};
    wav.write(frames, 2);
    wav.write(frames + 4, 1);
    ASSERT_TRUE(wav.close());
    const auto b = qmtest::read_bytes(path);
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), 36u + 12u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1);       // PCM
    EXPECT_EQ(le16(b, 22), 2);       // channels
    EXPECT_EQ(le32(b, 24), 44100u);  // rate
    EXPECT_EQ(le32(b, 28), 44100u * 4);
    EXPECT_EQ(le16(b, 32), 4);       // block align
    EXPECT_EQ(le16(b, 34), 16);      // bits
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 12u);
    EXPECT_EQ(le16(b, 44 + 4), 0x1234);
    EXPECT_EQ(static_cast<int16_t>(le16(b, 44 + 10)), -32768);
}

TEST(WavWriter, OpenFailsWhereTheFileCannotBeMade)
{
    host::WavWriter wav;
    EXPECT_FALSE(wav.open("/nonexistent-dir/out.wav", 44100, 2));
    EXPECT_TRUE(wav.close());  // nothing was open: nothing failed
}

}  // namespace
