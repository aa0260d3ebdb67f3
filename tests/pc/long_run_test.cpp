// The clock over long runs: after hours, days and years the machine's timer, display, speaker
// and music keep the same exact timing as in the first second.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/music_module.h"
#include "pc/clock.h"
#include "pc/sound/pc_speaker.h"
#include "pc/sound/sound.h"
#include "support/machine_fixture.h"

namespace {

using pc::NS_PER_MS;
using pc::NS_PER_SECOND;

constexpr int64_t HOUR_NS = 3600 * NS_PER_SECOND;
constexpr int64_t DAY_NS = 24 * HOUR_NS;

struct LongTime {
    const char* name;
    int64_t ns;
};
constexpr LongTime LONG_TIMES[] = {{"3 hours", 3 * HOUR_NS},
                                   {"30 days", 30 * DAY_NS},
                                   {"10 years", 3653 * DAY_NS}};

TEST(Clock, TickTimesStayExactForCenturies)
{
    // 596,591 ticks are exactly 32,768 s (65536 / 1193182 = 32768 / 596591): the tick grid
    // repeats with that period, however far from power-on.
    constexpr int64_t GRID_TICKS = 596'591;
    constexpr int64_t GRID_NS = 32'768 * NS_PER_SECOND;
    for (const LongTime& t : LONG_TIMES) {
        SCOPED_TRACE(t.name);
        const int64_t tick = pc::first_timer_tick_from(t.ns);
        EXPECT_GE(pc::timer_tick_time_ns(tick), t.ns);
        EXPECT_LT(pc::timer_tick_time_ns(tick - 1), t.ns);
        const int64_t periods = tick / GRID_TICKS;
        for (int64_t k : {tick - 1, tick, tick + 1})
            EXPECT_EQ(pc::timer_tick_time_ns(k), pc::timer_tick_time_ns(k - periods * GRID_TICKS) + periods * GRID_NS);
    }
    const int64_t centuries = 250 * 365 * DAY_NS;
    EXPECT_GT(pc::timer_tick_time_ns(pc::first_timer_tick_from(centuries)), centuries);
    EXPECT_EQ(pc::scale_floor(-1, 1, 2), -1);  // times before a reference round down too
    EXPECT_EQ(pc::scale_ceil(1, 1, 2), 1);
}

TEST(Clock, MachineRunsOnAfterHoursDaysAndYears)
{
    for (const LongTime& t : LONG_TIMES) {
        SCOPED_TRACE(t.name);
        qmtest::MachineFixture f;
        pc::Machine& m = *f.machine;
        m.skip_to(t.ns - NS_PER_SECOND);
        const uint64_t frame = m.frame();
        const int64_t tick = pc::first_timer_tick_from(t.ns - NS_PER_SECOND + 1);
        EXPECT_EQ(m.bda().dword(0x6c), static_cast<uint32_t>((tick - 1) % 0x1800b0));
        int ticks_seen = 0;
        m.add_tick_handler([&] { ++ticks_seen; });
        const int64_t end_ns = t.ns + NS_PER_SECOND + NS_PER_MS;
        m.advance_to(end_ns);
        EXPECT_EQ(m.now_ns(), end_ns);
        EXPECT_EQ(m.frame() - frame, 140u);  // two seconds at 70 Hz
        EXPECT_EQ(ticks_seen, pc::first_timer_tick_from(end_ns + 1) - tick);
        EXPECT_TRUE(ticks_seen == 36 || ticks_seen == 37) << ticks_seen;
        // A program's wait for the retrace still ends one frame later.
        while (!(m.in(0x3da) & 8)) {
        }
        while (m.in(0x3da) & 8) {
        }
        EXPECT_EQ(m.frame() - frame, 141u);
        // Timed waits too.
        const int64_t before = m.now_ns();
        m.delay_ms(75);
        EXPECT_EQ(m.now_ns() - before, 75 * NS_PER_MS);
    }
}

TEST(Clock, TickCountStartsOverAtMidnight)
{
    qmtest::MachineFixture f;
    pc::Machine& m = *f.machine;
    const int64_t midnight = pc::timer_tick_time_ns(0x1800b0);
    m.skip_to(midnight - NS_PER_MS);
    EXPECT_EQ(m.bda().dword(0x6c), 0x1800afu);
    EXPECT_EQ(m.bda().byte(0x70), 0);
    m.advance_to(midnight);
    EXPECT_EQ(m.bda().dword(0x6c), 0u);
    EXPECT_EQ(m.bda().byte(0x70), 1);
    m.advance_to(midnight + NS_PER_SECOND);
    EXPECT_EQ(m.bda().dword(0x6c), 18u);
}

TEST(PcSpeaker, SquareWaveKeepsItsPhaseForYears)
{
    // Count 1000: OUT2 is high for clocks 0-499 of every 1000 since the gate opened.
    struct : pc::SoundEventSink {
        void post(const pc::SoundEvent&) override {}
    } sink;
    pc::PcSpeaker speaker(sink);
    speaker.out(0x43, 0xb6, 0);
    speaker.out(0x42, 0xe8, 0);  // 03E8h = 1000
    speaker.out(0x42, 0x03, 0);
    speaker.out(0x61, 0x03, 0);
    struct Case {
        int64_t at_ns;
        bool high;  // clocks elapsed, worked out by hand: floor(at_ns * 1193182 / 10^9)
    };
    for (Case c : {Case{3 * HOUR_NS, false},                        // 12,886,365,600
                   Case{3 * HOUR_NS - 100'000, true},               // 12,886,365,480
                   Case{30 * DAY_NS, true},                         // 3,092,727,744,000
                   Case{30 * DAY_NS - 100'000, false},              // 3,092,727,743,880
                   Case{3653 * DAY_NS, true},                       // 376,591,148,294,400
                   Case{3653 * DAY_NS - 500'000, false}}) {         // 376,591,148,293,803
        SCOPED_TRACE(c.at_ns);
        EXPECT_EQ((speaker.in(0x61, c.at_ns) & 0x20) != 0, c.high);
    }
}

// Loudness of a stretch of samples.
double rms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

TEST(SoundMixer, MusicAndBeepsKeepTheirTimingAfterYears)
{
    constexpr int RATE = 48000;
    for (const LongTime& t : LONG_TIMES) {
        SCOPED_TRACE(t.name);
        pc::Sound sound;
        pc::SoundMixer& mixer = sound.attach_output(RATE, pc::SoundMixer::Clock::machine, t.ns);
        std::vector<int16_t> left;
        auto render_until = [&](int64_t until_ns) {
            std::vector<int16_t> block(mixer.frames_until(until_ns) * 2);
            mixer.render(block.data(), block.size() / 2);
            for (size_t i = 0; i < block.size(); i += 2)
                left.push_back(block[i]);
        };
        // The tune plays a row every two ticks: its first pattern ends with the 127th tick.
        sound.music_start(data::MUSIC_MODULE, t.ns);
        const int64_t first_tick = pc::first_timer_tick_from(t.ns);
        render_until(pc::timer_tick_time_ns(first_tick + 125) + NS_PER_MS);
        EXPECT_EQ(mixer.player().order_position(), 0);
        EXPECT_EQ(mixer.player().row(), 63);
        render_until(pc::timer_tick_time_ns(first_tick + 126) + NS_PER_MS);
        EXPECT_EQ(mixer.player().order_position(), 1);
        EXPECT_EQ(mixer.player().row(), 0);
        EXPECT_GT(rms(left, RATE / 2, left.size()), 1000.0);
        EXPECT_EQ(mixer.stream_time_ns(), t.ns + pc::scale_floor(int64_t(left.size()), NS_PER_SECOND, RATE));
        sound.music_stop(mixer.stream_time_ns());
        // A beep whose counter started at power-on: a square wave at its frequency still.
        const int64_t beep_ns = mixer.stream_time_ns() + 200 * NS_PER_MS;
        sound.out(0x43, 0xb6, 0);
        sound.out(0x42, 0x54, 0);  // 596: 2002 Hz
        sound.out(0x42, 0x02, 0);
        sound.out(0x61, 0x01, 0);
        sound.out(0x61, 0x03, beep_ns);
        sound.out(0x61, 0x00, beep_ns + 75 * NS_PER_MS);
        const size_t start = left.size();
        render_until(beep_ns + 300 * NS_PER_MS);
        const size_t on = start + 200 * RATE / 1000;
        EXPECT_GT(rms(left, on + RATE / 100, on + 7 * RATE / 100), 3000.0);
        int crossings = 0;
        for (size_t i = on + RATE / 100; i < on + 6 * RATE / 100; ++i)
            crossings += (left[i - 1] < 0) != (left[i] < 0);
        EXPECT_NEAR(crossings / 2.0 / 0.05, 2002.0, 40.0);
    }
}

}  // namespace
