// The music interface on a whole machine: the program's calls reach the player through the
// machine, and the headless recorder hears them on the virtual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/headless/audio_recorder.h"
#include "pc/clock.h"
#include "pc/sound/sound_test_util.h"
#include "support/machine_fixture.h"

namespace {

std::vector<int16_t> left_channel(const std::filesystem::path& wav)
{
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<int16_t> left;
    for (size_t i = 44; i + 3 < bytes.size(); i += 4)
        left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | bytes[i + 1] << 8));
    return left;
}

size_t at_ms(int64_t ms)
{
    return static_cast<size_t>(ms * host::AudioRecorder::RATE_HZ / 1000);
}

TEST(Music, StartFadeAndStopAreHeardOnTheMachinesClock)
{
    qmtest::MachineFixture f;
    pc::Machine& m = *f.machine;
    const auto wav = f.dir.path() / "run.wav";
    host::AudioRecorder recorder(m, wav.string());
    ASSERT_TRUE(recorder.ok());
    f.front.on_frame([&](pc::Machine& machine) { recorder.catch_up(machine.now_ns()); });

    const int64_t start_ms = m.now_ns() / pc::NS_PER_MS;
    m.delay_ms(500);
    f.program->music.music_start();
    m.delay_ms(4000);
    f.program->music.music_fade();
    m.delay_ms(130 * 1000 / 70);
    f.program->music.music_stop();
    f.program->music.music_stop();  // a second stop changes nothing
    m.delay_ms(500);
    ASSERT_TRUE(recorder.finish(m.now_ns()));

    const auto s = left_channel(wav);
    ASSERT_GE(s.size(), at_ms(start_ms + 6800));
    EXPECT_EQ(qmtest::peak(s, 0, at_ms(start_ms + 500)), 0);
    EXPECT_GT(qmtest::rms(s, at_ms(start_ms + 1000), at_ms(start_ms + 4500)), 1000.0);
    EXPECT_LT(qmtest::peak(s, at_ms(start_ms + 4500 + 130 * 1000 / 70)), qmtest::SILENCE_PEAK);
}

TEST(Music, BellsOfTheMachineReachTheSpeaker)
{
    qmtest::MachineFixture f;
    pc::Machine& m = *f.machine;
    const auto wav = f.dir.path() / "bell.wav";
    host::AudioRecorder recorder(m, wav.string());
    f.front.on_frame([&](pc::Machine& machine) { recorder.catch_up(machine.now_ns()); });
    const int64_t start_ms = m.now_ns() / pc::NS_PER_MS;
    m.beep(2000, 75);
    m.delay_ms(200);
    ASSERT_TRUE(recorder.finish(m.now_ns()));
    const auto s = left_channel(wav);
    EXPECT_NEAR(qmtest::tone_hz(s, host::AudioRecorder::RATE_HZ, at_ms(start_ms + 10), at_ms(start_ms + 70)),
                1193182.0 / 596, 2.0);
    EXPECT_LT(qmtest::peak(s, at_ms(start_ms + 150)), qmtest::SILENCE_PEAK);
}

}  // namespace
