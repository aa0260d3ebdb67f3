// The music interface on a whole machine: the program's calls reach the player through the
// machine, and the headless recorder hears them on the virtual clock.
#include <gtest/gtest.h>

#include "host/headless/audio_recorder.h"
#include "pc/clock.h"
#include "pc/sound/sound_test_util.h"
#include "support/files.h"
#include "support/machine_fixture.h"

namespace {

std::vector<int16_t> left_channel(const std::filesystem::path& wav)
{
    const std::vector<uint8_t> bytes = qmtest::read_bytes(wav);
    std::vector<int16_t> left;
    for (size_t i = 44; i + 3 < bytes.size(); i += 4)
        left.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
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

// The lag, in 5 ms steps, at which the rises of loudness repeat best: the tune's pulse.
int pulse_lag_ms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    const size_t window = host::AudioRecorder::RATE_HZ / 200;
    std::vector<double> rise;
    double previous = 0;
    for (size_t i = from; i + window <= to; i += window) {
        const double level = qmtest::rms(s, i, i + window);
        rise.push_back(std::max(0.0, level - previous));
        previous = level;
    }
    double mean = 0;
    for (double r : rise)
        mean += r / double(rise.size());
    for (double& r : rise)
        r -= mean;
    size_t best_lag = 0;
    double best = -1e300;
    for (size_t lag = 40; lag < 200 && lag < rise.size(); ++lag) {
        double c = 0;
        for (size_t i = 0; i + lag < rise.size(); ++i)
            c += rise[i] * rise[i + lag];
        c /= double(rise.size() - lag);
        if (c > best) {
            best = c;
            best_lag = lag;
        }
    }
    return static_cast<int>(best_lag * 5);
}

TEST(Music, HeadlessRunPlaysTheTuneInTimeAndEscapeFadesItToSilence)
{
    qmtest::TempDir dir;
    for (bool music : {true, false}) {
        SCOPED_TRACE(music);
        const auto wav = dir.path() / (music ? "music.wav" : "nomusic.wav");
        qmtest::HeadlessSetup setup;
        setup.audio = wav;
        if (!music)
            setup.params = {"/NOMUSIC"};
        setup.script = "idle\nwait 700\nkey Esc\n";
        const auto run = qmtest::run_headless(setup);
        ASSERT_EQ(run.exit_code, 0);
        const auto s = left_channel(wav);
        const auto end_ms = run.machine->now_ns() / pc::NS_PER_MS;
        EXPECT_NEAR(double(s.size()), double(end_ms) * host::AudioRecorder::RATE_HZ / 1000, 50.0);
        if (!music) {
            EXPECT_EQ(qmtest::peak(s), 0);
            continue;
        }
        EXPECT_GT(qmtest::rms(s, at_ms(1000), at_ms(end_ms - 5000)), 1000.0);
        // A beat is four rows of two ticks: 8 * 65536 / 1193182 s = 439.4 ms; the strongest
        // pulse may be the beat or the half bar.
        const int lag = pulse_lag_ms(s, at_ms(1000), at_ms(end_ms - 5000));
        EXPECT_TRUE(std::abs(lag - 439) <= 5 || std::abs(lag - 879) <= 5) << lag << " ms";
        // Escape fades the music with the screen and stops it; the run's last second is quiet.
        EXPECT_LT(qmtest::peak(s, at_ms(end_ms - 1000)), qmtest::SILENCE_PEAK);
    }
}

}  // namespace
