#include "pc/sound/hsc_player.h"

#include <gtest/gtest.h>

#include "pc/sound/hsc_test_module.h"

namespace {

using pc::HscPlayer;
using qmtest::RecordingOpl;
using qmtest::TEST_VOICE;
using qmtest::TestModule;

constexpr uint8_t NOTE_A4 = 57;

struct Played {
    TestModule module;
    RecordingOpl opl;
    HscPlayer player{opl};

    explicit Played(int patterns = 1) : module(patterns) { module.set_instrument(0, TEST_VOICE); }
    void start() { player.start(module.bytes); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            player.tick();
    }
    bool keyed(int channel) const { return opl.regs[0xb0 + channel] & 0x20; }
    int fnum(int channel) const { return opl.regs[0xa0 + channel] | (opl.regs[0xb0 + channel] & 3) << 8; }
    int block(int channel) const { return (opl.regs[0xb0 + channel] >> 2) & 7; }
};

TEST(HscPlayer, InstrumentGoesToTheChannelsOperators)
{
    // Channel 4's operators are 09h (modulator) and 0Ch (carrier).
    Played p;
    p.module.instrument(0, 0, 4, 0);
    p.start();
    p.ticks(1);
    const std::pair<uint8_t, uint8_t> expected[] = {
        {0x2c, 0x21}, {0x29, 0x22}, {0x4c, 0x03}, {0x49, 0x14}, {0x6c, 0xf5}, {0x69, 0xf6},
        {0x8c, 0x27}, {0x89, 0x38}, {0xc4, 0x0a}, {0xec, 0x01}, {0xe9, 0x02},
    };
    for (auto [reg, value] : expected)
        EXPECT_EQ(p.opl.regs[reg], value) << "register " << std::hex << int(reg);
}

TEST(HscPlayer, KeyScaleLevelIsStoredWithItsLowBitDoubled)
{
    Played p;
    auto voice = TEST_VOICE;
    voice[2] = 0x45;  // stored 01b: the chip gets 11b
    voice[3] = 0x85;  // stored 10b: unchanged
    p.module.set_instrument(1, voice);
    p.module.instrument(0, 0, 0, 1);
    p.start();
    p.ticks(1);
    EXPECT_EQ(p.opl.regs[0x43], 0xc5);
    EXPECT_EQ(p.opl.regs[0x40], 0x85);
}

TEST(HscPlayer, NoteSetsFnumBlockAndKey)
{
    struct Case {
        uint8_t note;
        int fnum;
        int block;
    };
    const Case cases[] = {
        {NOTE_A4, 577, 4}, {1, 363, 0}, {12, 686, 0}, {13, 363, 1}, {48, 686, 3}, {49, 363, 4},
        {126, 485, 7},  // octave 10 is past the chip's eight blocks: it stays in the last
    };
    for (const Case& c : cases) {
        Played p;
        p.module.instrument(0, 0, 2, 0);
        p.module.note(0, 1, 2, c.note);
        p.start();
        p.ticks(3);
        EXPECT_TRUE(p.keyed(2)) << int(c.note);
        EXPECT_EQ(p.fnum(2), c.fnum) << int(c.note);
        EXPECT_EQ(p.block(2), c.block) << int(c.note);
    }
}

TEST(HscPlayer, FineTuneOfTheInstrumentShiftsTheFnum)
{
    Played p;
    auto voice = TEST_VOICE;
    voice[11] = 0xe0;  // -2
    p.module.set_instrument(0, voice);
    p.module.instrument(0, 0, 0, 0);
    p.module.note(0, 1, 0, NOTE_A4);
    p.start();
    p.ticks(3);
    EXPECT_EQ(p.fnum(0), 575);
}

TEST(HscPlayer, PauseKeysOffAndKeepsThePitch)
{
    Played p;
    p.module.instrument(0, 0, 0, 0);
    p.module.note(0, 1, 0, NOTE_A4);
    p.module.note(0, 2, 0, 0x7f);
    p.start();
    p.ticks(3);
    ASSERT_TRUE(p.keyed(0));
    p.ticks(2);
    EXPECT_FALSE(p.keyed(0));
    EXPECT_EQ(p.fnum(0), 577);
    EXPECT_EQ(p.block(0), 4);
}

TEST(HscPlayer, SpeedSetsTicksPerRow)
{
    // Rows come every speed + 1 ticks; a module starts at two ticks a row.
    for (int speed : {-1, 0, 3, 15}) {
        Played p;
        p.module.instrument(0, 0, 0, 0);
        if (speed >= 0)
            p.module.note(0, 0, 1, 0, static_cast<uint8_t>(0xf0 | speed));
        for (int row = 1; row < 6; ++row)
            p.module.note(0, row, 0, static_cast<uint8_t>(NOTE_A4 + row));
        p.start();
        const int per_row = speed < 0 ? 2 : speed + 1;
        p.ticks(1 + 3 * per_row);
        EXPECT_EQ(p.player.row(), 4) << speed;
        EXPECT_EQ(p.fnum(0), 686) << speed;  // row 3: C-5
        p.ticks(per_row - 1);
        EXPECT_EQ(p.fnum(0), 686) << speed;
    }
}

TEST(HscPlayer, WalksTheOrderListAndLoopsAtItsEnd)
{
    Played p(3);
    p.module.set_order({2, 0, 1});
    for (int pattern = 0; pattern < 3; ++pattern)
        p.module.note(pattern, 0, 0, static_cast<uint8_t>(40 + pattern), 0xf0);
    p.start();
    std::vector<int> heard;
    for (int row = 0; row < 64 * 4; ++row) {
        p.ticks(1);
        if (row % 64 == 0)
            heard.push_back(p.fnum(0));
    }
    // Notes 40, 41, 42 are E-3, F-3, F#-3; the list plays patterns 2, 0, 1, then 2 again.
    EXPECT_EQ(heard, (std::vector<int>{485, 432, 458, 485}));
    EXPECT_EQ(p.player.order_position(), 1);
}

TEST(HscPlayer, OrderJumpEntryGoesToItsTarget)
{
    Played p(2);
    p.module.set_order({0, 1, 0x81});  // after pattern 1, back to order 1
    p.module.note(0, 0, 0, 40, 0xf0);
    p.module.note(1, 0, 0, 41, 0xf0);
    p.start();
    std::vector<int> heard;
    for (int row = 0; row < 64 * 4; ++row) {
        p.ticks(1);
        if (row % 64 == 0)
            heard.push_back(p.fnum(0));
    }
    EXPECT_EQ(heard, (std::vector<int>{432, 458, 458, 458}));
}

TEST(HscPlayer, OrderListOfOnlyJumpsPlaysSilenceWithoutHanging)
{
    Played p;
    p.module.set_order({0x80, 0x81, 0x80});
    p.module.note(0, 0, 0, NOTE_A4);
    p.start();
    p.ticks(500);
    EXPECT_FALSE(p.keyed(0));
    EXPECT_TRUE(p.player.playing());
}

TEST(HscPlayer, PatternBeyondTheModuleIsEmpty)
{
    Played p(1);
    p.module.set_order({5, 0});
    p.module.note(0, 0, 0, NOTE_A4, 0xf0);
    p.start();
    p.ticks(64 * 2);  // two ticks a row until pattern 0 sets another speed
    EXPECT_FALSE(p.keyed(0));
    p.ticks(1);
    EXPECT_TRUE(p.keyed(0));
}

TEST(HscPlayer, PatternBreakAndPositionJumpTakeEffectAfterTheirRow)
{
    Played p(3);
    p.module.set_order({0, 1, 2});
    p.module.note(0, 0, 0, 40, 0xf0);
    p.module.note(0, 2, 0, 41, 0x01);   // break: row 3 is never played
    p.module.note(0, 3, 0, 50);
    p.module.note(1, 0, 0, 42, 0xd0);   // back to order 0
    p.module.note(1, 1, 0, 50);
    p.start();
    p.ticks(3);
    EXPECT_EQ(p.fnum(0), 458);
    EXPECT_EQ(p.player.order_position(), 1);
    EXPECT_EQ(p.player.row(), 0);
    p.ticks(1);
    EXPECT_EQ(p.fnum(0), 485);
    p.ticks(1);
    EXPECT_EQ(p.fnum(0), 432);
    EXPECT_EQ(p.player.order_position(), 0);
}

TEST(HscPlayer, SlidesMoveTheFnumWithoutRestrikingTheNote)
{
    Played p;
    p.module.instrument(0, 0, 0, 0);
    p.module.note(0, 1, 0, NOTE_A4, 0xf0);
    p.module.note(0, 2, 0, 0, 0x1f);
    p.module.note(0, 3, 0, 0, 0x23);
    p.start();
    p.ticks(3);
    const size_t writes = p.opl.writes.size();
    p.ticks(1);
    EXPECT_EQ(p.fnum(0), 577 + 15);
    EXPECT_TRUE(p.keyed(0));
    for (size_t i = writes; i < p.opl.writes.size(); ++i) {
        if (p.opl.writes[i].first == 0xb0) {
            EXPECT_TRUE(p.opl.writes[i].second & 0x20) << "the slide keyed the voice off";
        }
    }
    p.ticks(1);
    EXPECT_EQ(p.fnum(0), 577 + 12);
}

TEST(HscPlayer, VolumeEffectsSetTotalLevelsAndKeepKeyScaling)
{
    struct Case {
        uint8_t effect;
        uint8_t carrier;
        uint8_t modulator;
    };
    // TEST_VOICE: carrier 03h, modulator 14h, FM: the modulator is not a loudness.
    const Case cases[] = {{0xa5, 0x14, 0x14}, {0xb7, 0x03, 0x1c}, {0xc3, 0x0c, 0x0c}};
    for (const Case& c : cases) {
        Played p;
        auto voice = TEST_VOICE;
        voice[2] = 0x83;
        voice[3] = 0x94;
        p.module.set_instrument(0, voice);
        p.module.instrument(0, 0, 0, 0);
        p.module.note(0, 1, 0, NOTE_A4, c.effect);
        p.start();
        p.ticks(3);
        EXPECT_EQ(p.opl.regs[0x43], 0x80 | c.carrier) << std::hex << int(c.effect);
        EXPECT_EQ(p.opl.regs[0x40], 0x80 | c.modulator) << std::hex << int(c.effect);
    }
}

TEST(HscPlayer, FeedbackEffectKeepsTheConnection)
{
    Played p;
    auto voice = TEST_VOICE;
    voice[8] = 0x01;
    p.module.set_instrument(0, voice);
    p.module.instrument(0, 0, 5, 0);
    p.module.note(0, 1, 5, NOTE_A4, 0x65);
    p.start();
    p.ticks(3);
    EXPECT_EQ(p.opl.regs[0xc5], 0x0b);
}

TEST(HscPlayer, RhythmModeStrikesDrumsInsteadOfKeyingVoices)
{
    Played p;
    p.module.instrument(0, 0, 6, 0);
    p.module.note(0, 1, 0, 0, 0x05);
    p.module.note(0, 2, 6, 30);
    p.module.note(0, 2, 7, 50);
    p.module.note(0, 3, 0, 0, 0x06);
    p.start();
    p.ticks(3);
    EXPECT_TRUE(p.player.rhythm_mode());
    EXPECT_EQ(p.opl.regs[0xbd], 0x20);
    p.ticks(2);
    EXPECT_EQ(p.opl.regs[0xbd], 0x20 | 0x10 | 0x08 | 0x01);
    EXPECT_FALSE(p.keyed(6));
    p.ticks(2);
    EXPECT_FALSE(p.player.rhythm_mode());
    EXPECT_EQ(p.opl.regs[0xbd], 0x00);
}

TEST(HscPlayer, FadeInRaisesTheLevelFromSilence)
{
    Played p;
    p.module.instrument(0, 0, 0, 0);
    p.module.note(0, 1, 0, NOTE_A4, 0x03);
    p.start();
    p.ticks(3);
    EXPECT_EQ(p.player.attenuation(), HscPlayer::MAX_ATTENUATION);
    EXPECT_EQ(p.opl.regs[0x43] & 0x3f, 0x3f);
    p.ticks(HscPlayer::FADE_TICKS);
    EXPECT_EQ(p.player.attenuation(), 0);
    EXPECT_EQ(p.opl.regs[0x43], 0x03);
}

TEST(HscPlayer, FadeOutFallsEveryTickAndStopsAtSilence)
{
    Played p;
    p.module.instrument(0, 0, 0, 0);
    p.module.note(0, 1, 0, NOTE_A4);
    p.start();
    p.ticks(3);
    p.player.fade();
    int previous = p.player.attenuation();
    for (int t = 0; t < HscPlayer::FADE_TICKS - 1; ++t) {
        p.ticks(1);
        EXPECT_GT(p.player.attenuation(), previous) << "tick " << t;
        previous = p.player.attenuation();
        EXPECT_EQ(p.opl.regs[0x43] & 0x3f, std::min(63, 3 + previous));
    }
    EXPECT_TRUE(p.player.playing());
    p.ticks(1);
    EXPECT_FALSE(p.player.playing());
    EXPECT_FALSE(p.keyed(0));
}

TEST(HscPlayer, StopSilencesEveryVoice)
{
    Played p;
    for (int ch = 0; ch < 9; ++ch) {
        p.module.instrument(0, 0, ch, 0);
        p.module.note(0, 1, ch, static_cast<uint8_t>(NOTE_A4 + ch));
    }
    p.start();
    p.ticks(3);
    p.player.stop();
    const uint8_t operators[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21};
    for (int ch = 0; ch < 9; ++ch)
        EXPECT_FALSE(p.keyed(ch)) << ch;
    for (uint8_t op : operators)
        EXPECT_EQ(p.opl.regs[0x40 + op] & 0x3f, 0x3f) << int(op);
    EXPECT_FALSE(p.player.playing());
}

TEST(HscPlayer, StopWhenNothingPlaysWritesNothing)
{
    RecordingOpl opl;
    HscPlayer player(opl);
    player.stop();
    player.fade();
    player.tick();
    EXPECT_TRUE(opl.writes.empty());
}

TEST(HscPlayer, StartWhilePlayingStopsTheTuneFirst)
{
    Played p;
    p.module.instrument(0, 0, 0, 0);
    p.module.note(0, 1, 0, NOTE_A4);
    p.start();
    p.ticks(3);
    const size_t before = p.opl.writes.size();
    p.start();
    bool keyed_off = false;
    for (size_t i = before; i < p.opl.writes.size(); ++i)
        keyed_off |= p.opl.writes[i].first == 0xb0 && !(p.opl.writes[i].second & 0x20);
    EXPECT_TRUE(keyed_off);
    EXPECT_EQ(p.player.order_position(), 0);
    EXPECT_EQ(p.player.row(), 0);
}

TEST(HscPlayer, ModuleShorterThanItsOrderListStaysSilent)
{
    RecordingOpl opl;
    HscPlayer player(opl);
    std::vector<uint8_t> stub(100, 0x80);
    player.start(stub);
    for (int t = 0; t < 50; ++t)
        player.tick();
    EXPECT_FALSE(player.playing());
    for (auto [reg, value] : opl.writes)
        EXPECT_FALSE(reg >= 0xb0 && reg <= 0xb8 && (value & 0x20));
}

}  // namespace
