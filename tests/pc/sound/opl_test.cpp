#include <gtest/gtest.h>

#include <vector>

#include "pc/sound/opl_chip.h"
#include "pc/sound/opl_port.h"
#include "pc/sound/resampler.h"
#include "pc/sound/sound_test_util.h"

namespace {

using pc::OplChip;
using pc::OplPort;

struct PortOnChip {
    OplChip chip;
    OplPort port{chip};
    int64_t now_ns = 0;

    void write(uint8_t reg, uint8_t value)
    {
        port.out(0x388, reg, now_ns);
        port.out(0x389, value, now_ns);
    }
    std::vector<int16_t> samples(int n)
    {
        std::vector<int16_t> s;
        for (int i = 0; i < n; ++i)
            s.push_back(chip.generate());
        return s;
    }
    // A sine voice on channel 0: A-4 (F-number 577, block 4), key on.
    void play_sine_a4()
    {
        write(0x20, 0x21);
        write(0x23, 0x21);
        write(0x40, 0x3f);  // modulator silent: the carrier is a plain sine
        write(0x43, 0x00);
        write(0x60, 0xf0);
        write(0x63, 0xf0);
        write(0x80, 0x0f);
        write(0x83, 0x0f);
        write(0xc0, 0x00);
        write(0xa0, 577 & 0xff);
        write(0xb0, 0x20 | 4 << 2 | 577 >> 8);
    }
};

TEST(OplPort, StatusReadsAsAnIdleOpl2)
{
    PortOnChip p;
    EXPECT_EQ(p.port.in(0x388, 0), 0x06);
}

TEST(OplPort, TimerDetectionFindsTheCard)
{
    // The usual AdLib probe: reset both timers, start timer 1 at FFh, wait 80 us or more.
    PortOnChip p;
    p.write(0x04, 0x60);
    p.write(0x04, 0x80);
    EXPECT_EQ(p.port.in(0x388, p.now_ns) & 0xe0, 0x00);
    p.write(0x02, 0xff);
    p.write(0x04, 0x21);
    EXPECT_EQ(p.port.in(0x388, p.now_ns + 79'000) & 0xe0, 0x00);
    EXPECT_EQ(p.port.in(0x388, p.now_ns + 80'000) & 0xe0, 0xc0);
    p.now_ns += 100'000;
    p.write(0x04, 0x60);
    p.write(0x04, 0x80);
    EXPECT_EQ(p.port.in(0x388, p.now_ns) & 0xe0, 0x00);
}

TEST(OplPort, MaskedTimerRaisesNoFlag)
{
    PortOnChip p;
    p.write(0x03, 0x00);
    p.write(0x04, 0x22);  // start timer 2, mask it
    EXPECT_EQ(p.port.in(0x388, 1'000'000'000) & 0xe0, 0x00);
    p.write(0x04, 0x02);
    p.now_ns = 2'000'000'000;
    p.write(0x04, 0x02);
    EXPECT_EQ(p.port.in(0x388, p.now_ns + 256 * 320'000) & 0xe0, 0xa0);
}

TEST(OplPort, DataGoesToTheLatchedRegister)
{
    struct Recorder : pc::OplWriter {
        void write_register(uint8_t reg, uint8_t value) override { got.emplace_back(reg, value); }
        std::vector<std::pair<uint8_t, uint8_t>> got;
    } chip;
    OplPort port(chip);
    port.out(0x388, 0xa3, 0);
    port.out(0x389, 0x41, 0);
    port.out(0x389, 0x42, 0);  // the latch stays
    ASSERT_EQ(chip.got.size(), 2u);
    EXPECT_EQ(chip.got[0], (std::pair<uint8_t, uint8_t>{0xa3, 0x41}));
    EXPECT_EQ(chip.got[1], (std::pair<uint8_t, uint8_t>{0xa3, 0x42}));
    EXPECT_EQ(port.latched_register(), 0xa3);
}

TEST(OplChip, NoteSoundsAtItsPitchAndKeyOffDecaysToSilence)
{
    PortOnChip p;
    EXPECT_LE(qmtest::peak(p.samples(4000)), 1);
    p.play_sine_a4();
    const auto on = p.samples(OplChip::NATIVE_RATE_HZ / 2);
    EXPECT_GT(qmtest::rms(on), 1000.0);
    // F-number 577 at block 4: 577 * 49716 / 2^16 = 437.7 Hz.
    EXPECT_NEAR(qmtest::tone_hz(on, OplChip::NATIVE_RATE_HZ), 437.7, 1.0);
    p.write(0xb0, 4 << 2 | 577 >> 8);
    const auto off = p.samples(OplChip::NATIVE_RATE_HZ / 2);
    EXPECT_LT(qmtest::peak(off, off.size() / 2), qmtest::SILENCE_PEAK);
}

TEST(OplChip, StaysAnOpl2WithBothOutputsAlike)
{
    // The OPL3-only waveforms 4-7 fold back to 0-3 on an OPL2: waveform 5 sounds as 1, a half
    // sine that never goes below zero.
    PortOnChip p;
    p.write(0x01, 0x20);
    p.write(0xe3, 0x05);
    p.play_sine_a4();
    const auto s = p.samples(OplChip::NATIVE_RATE_HZ / 10);
    int lowest = 0;
    for (int16_t v : s)
        lowest = std::min(lowest, int(v));
    EXPECT_GT(qmtest::peak(s), 1000);
    EXPECT_GE(lowest, -4);
}

TEST(Resampler, KeepsAToneItsPitchAndLevel)
{
    for (int rate : {44100, 48000}) {
        pc::Resampler r(OplChip::NATIVE_RATE_HZ, rate);
        double phase = 0;
        auto source = [&] {
            phase += 2 * 3.14159265358979 * 1000.0 / OplChip::NATIVE_RATE_HZ;
            return 10000.0 * std::sin(phase);
        };
        std::vector<float> out(static_cast<size_t>(rate));
        r.process(out.data(), out.size(), source);
        std::vector<int16_t> s(out.begin() + rate / 10, out.end());
        EXPECT_NEAR(qmtest::tone_hz(s, rate), 1000.0, 0.5) << rate;
        EXPECT_NEAR(qmtest::rms(s), 10000.0 / std::sqrt(2.0), 70.0) << rate;
    }
}

TEST(Resampler, StopsWhatWouldFoldBackAboveTheOutputsNyquist)
{
    // 23 kHz is above 44.1 kHz's Nyquist: it would come back as a 21.1 kHz alias.
    pc::Resampler r(OplChip::NATIVE_RATE_HZ, 44100);
    double phase = 0;
    auto source = [&] {
        phase += 2 * 3.14159265358979 * 23000.0 / OplChip::NATIVE_RATE_HZ;
        return 10000.0 * std::sin(phase);
    };
    std::vector<float> out(44100);
    r.process(out.data(), out.size(), source);
    std::vector<int16_t> s(out.begin() + 4410, out.end());
    EXPECT_LT(qmtest::rms(s), 10000.0 / std::sqrt(2.0) / 100);  // down by 40 dB at least
}

}  // namespace
