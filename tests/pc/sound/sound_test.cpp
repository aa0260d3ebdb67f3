#include "pc/sound/sound.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/music_module.h"
#include "pc/clock.h"
#include "pc/sound/sound_test_util.h"

namespace {

using pc::NS_PER_MS;
using pc::Sound;
using pc::SoundMixer;

constexpr int RATE = 48000;

struct Rendered {
    Sound sound;
    SoundMixer& mixer;
    std::vector<int16_t> left;  // both sides are the same: the left one is enough

    explicit Rendered(SoundMixer::Clock clock = SoundMixer::Clock::machine)
        : mixer(sound.attach_output(RATE, clock, 0))
    {
    }
    void render_until(int64_t t_ns) { render_frames(mixer.frames_until(t_ns)); }
    void render_frames(size_t frames)
    {
        std::vector<int16_t> block(frames * 2);
        mixer.render(block.data(), frames);
        for (size_t i = 0; i < frames; ++i) {
            EXPECT_EQ(block[2 * i], block[2 * i + 1]);
            left.push_back(block[2 * i]);
        }
    }
    void tone(uint16_t count, int64_t on_ns, int64_t off_ns)
    {
        sound.out(0x43, 0xb6, on_ns);
        sound.out(0x42, static_cast<uint8_t>(count & 0xff), on_ns);
        sound.out(0x42, static_cast<uint8_t>(count >> 8), on_ns);
        sound.out(0x61, 0x03, on_ns);
        sound.out(0x61, 0x00, off_ns);
    }
    static size_t at(int64_t t_ns) { return static_cast<size_t>(t_ns * RATE / pc::NS_PER_SECOND); }
};

TEST(PcSpeaker, PortsSetTheSquareWave)
{
    struct Sink : pc::SoundEventSink {
        void post(const pc::SoundEvent& e) override { events.push_back(e); }
        std::vector<pc::SoundEvent> events;
    } sink;
    pc::PcSpeaker speaker(sink);
    speaker.out(0x43, 0xb6, 0);
    speaker.out(0x42, 0x54, 0);  // 0254h = 596: 2002 Hz
    speaker.out(0x42, 0x02, 0);
    EXPECT_EQ(speaker.frequency_hz(), 0.0);
    speaker.out(0x61, 0x03, 0);
    EXPECT_NEAR(speaker.frequency_hz(), 1193182.0 / 596, 1e-9);
    EXPECT_EQ(speaker.in(0x61, 0) & 0x0f, 0x03);
    EXPECT_NE(speaker.in(0x61, 0) & 0x10, speaker.in(0x61, 0) & 0x10);  // refresh toggles
    speaker.out(0x61, 0x01, 0);
    EXPECT_FALSE(speaker.sounding());
    ASSERT_EQ(sink.events.size(), 3u);  // the count, on, off
    EXPECT_EQ(sink.events[0].speaker.count, 596u);
    EXPECT_TRUE(sink.events[0].speaker.reloaded);
    // Counter 0 is the system timer's: the speaker ignores it.
    speaker.out(0x43, 0x36, 0);
    speaker.out(0x42, 0x10, 0);
    speaker.out(0x42, 0x00, 0);
    EXPECT_EQ(sink.events.back().speaker.count, 0x10u);  // still counter 2, low then high
}

TEST(PcSpeaker, ToneSoundsAtTheProgrammedFrequencyForItsDuration)
{
    // The ANSI bell: 2000 Hz for 75 ms.
    Rendered r;
    r.tone(static_cast<uint16_t>(1193182 / 2000), 10 * NS_PER_MS, 85 * NS_PER_MS);
    r.render_until(300 * NS_PER_MS);
    EXPECT_LT(qmtest::peak(r.left, 0, r.at(10 * NS_PER_MS)), 1);
    EXPECT_NEAR(qmtest::tone_hz(r.left, RATE, r.at(20 * NS_PER_MS), r.at(80 * NS_PER_MS)), 2001.98, 1.0);
    EXPECT_GT(qmtest::rms(r.left, r.at(20 * NS_PER_MS), r.at(80 * NS_PER_MS)), 3000.0);
    EXPECT_LT(qmtest::peak(r.left, r.at(200 * NS_PER_MS)), qmtest::SILENCE_PEAK);
}

TEST(PcSpeaker, SwitchedOnAndOffAtOnceStillClicks)
{
    // The GIF viewer's end tone: on, a delay of 0 ms, off.
    Rendered r;
    r.tone(static_cast<uint16_t>(1193182 / 200), 10 * NS_PER_MS, 10 * NS_PER_MS);
    r.render_until(200 * NS_PER_MS);
    EXPECT_GT(qmtest::peak(r.left, r.at(10 * NS_PER_MS), r.at(12 * NS_PER_MS)), 1000);
    EXPECT_LT(qmtest::peak(r.left, r.at(100 * NS_PER_MS)), qmtest::SILENCE_PEAK);
}

// First and last sample of a loud stretch.
std::pair<size_t, size_t> loud_span(const std::vector<int16_t>& s)
{
    size_t first = 0, last = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > 2000) {
            first = first ? first : i;
            last = i;
        }
    }
    return {first, last};
}

TEST(SoundMixer, FreeRunningStreamKeepsTheSpacingOfEvents)
{
    // The window's audio clock is not the machine's: a beep made at machine time 5 s comes out
    // shortly after the stream's present and lasts as long as on the machine's own clock.
    const auto beep = static_cast<uint16_t>(1193182 / 2000);
    Rendered exact;
    exact.tone(beep, 100 * NS_PER_MS, 175 * NS_PER_MS);
    exact.render_until(600 * NS_PER_MS);
    Rendered r(SoundMixer::Clock::free_running);
    r.render_frames(RATE / 10);
    r.tone(beep, 5000 * NS_PER_MS, 5075 * NS_PER_MS);
    r.render_frames(RATE / 2);
    const auto [first, last] = loud_span(r.left);
    const auto [exact_first, exact_last] = loud_span(exact.left);
    ASSERT_GT(first, 0u);
    EXPECT_LE(first - RATE / 10, r.at(SoundMixer::LATENCY_NS) + 2);
    EXPECT_NEAR(double(last - first), double(exact_last - exact_first), 2.0);
    EXPECT_NEAR(double(exact_last - exact_first) / RATE, 0.075, 0.006);
}

TEST(SoundMixer, MusicPlaysUntilStoppedThenIsSilent)
{
    Rendered r;
    r.sound.music_start(data::MUSIC_MODULE, 0);
    r.render_until(4000 * NS_PER_MS);
    EXPECT_GT(qmtest::rms(r.left, r.at(500 * NS_PER_MS)), 1000.0);
    EXPECT_LT(qmtest::peak(r.left), 32767);  // not clipping
    r.sound.music_stop(4000 * NS_PER_MS);
    EXPECT_FALSE(r.sound.music_started());
    r.render_until(5000 * NS_PER_MS);
    EXPECT_LT(qmtest::peak(r.left, r.at(4100 * NS_PER_MS)), qmtest::SILENCE_PEAK);
}

TEST(SoundMixer, FadeReachesSilenceWithinTheScreensFade)
{
    // The screen fades in 130 frames at 70 Hz; the music must be gone by then.
    Rendered r;
    r.sound.music_start(data::MUSIC_MODULE, 0);
    r.sound.music_fade(3000 * NS_PER_MS);
    const int64_t black_ns = 3000 * NS_PER_MS + 130 * pc::NS_PER_SECOND / 70;
    r.render_until(black_ns + 500 * NS_PER_MS);
    EXPECT_GT(qmtest::rms(r.left, r.at(2500 * NS_PER_MS), r.at(3000 * NS_PER_MS)), 1000.0);
    const double mid = qmtest::rms(r.left, r.at(3600 * NS_PER_MS), r.at(3800 * NS_PER_MS));
    EXPECT_LT(mid, qmtest::rms(r.left, r.at(2500 * NS_PER_MS), r.at(3000 * NS_PER_MS)) / 2);
    EXPECT_GT(mid, 0.0);
    EXPECT_LT(qmtest::peak(r.left, r.at(black_ns)), qmtest::SILENCE_PEAK);
    EXPECT_FALSE(r.mixer.player().playing());
}

TEST(SoundMixer, StartWhilePlayingStartsOverAndStopWithoutMusicIsHarmless)
{
    Rendered r;
    r.sound.music_stop(0);
    r.sound.music_fade(0);
    r.render_until(500 * NS_PER_MS);
    EXPECT_EQ(qmtest::peak(r.left), 0);
    r.sound.music_start(data::MUSIC_MODULE, 500 * NS_PER_MS);
    r.render_until(3000 * NS_PER_MS);
    const int row_before = r.mixer.player().row();
    r.sound.music_start(data::MUSIC_MODULE, 3000 * NS_PER_MS);
    r.render_until(3010 * NS_PER_MS);
    EXPECT_GT(row_before, 2);
    EXPECT_LE(r.mixer.player().row(), 1);
    EXPECT_EQ(r.mixer.player().order_position(), 0);
}

TEST(Sound, NothingIsQueuedUntilAnOutputIsAttachedAndAFullRingDropsEvents)
{
    Sound sound;
    for (int i = 0; i < 100; ++i)
        sound.out(0x61, static_cast<uint8_t>(i & 3), i);
    EXPECT_EQ(sound.dropped_events(), 0u);
    sound.attach_output(RATE, SoundMixer::Clock::machine, 0);
    for (size_t i = 0; i < SoundMixer::QUEUE_CAPACITY + 10; ++i) {
        sound.out(0x388, 0xa0, static_cast<int64_t>(i));
        sound.out(0x389, 0x00, static_cast<int64_t>(i));
    }
    EXPECT_EQ(sound.dropped_events(), 10u);
    std::vector<int16_t> out(2 * 480);
    sound.mixer()->render(out.data(), 480);
}

}  // namespace
