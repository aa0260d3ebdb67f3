// Our player against an independent one: AdPlug's HSC player, run tick by tick on the same
// modules, must leave the chip in the same musical state (which voices sound, at which pitch,
// how loud) after every tick. Only the oracle runs AdPlug's player; the program never does.
#include <adplug/fprovide.h>
#include <adplug/hsc.h>
#include <adplug/opl.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>

#include "data/music_module.h"
#include "pc/sound/hsc_player.h"
#include "pc/sound/hsc_test_module.h"
#include "support/headless_run.h"

namespace {

using qmtest::RecordingOpl;
using qmtest::TestModule;

class OracleOpl : public Copl {
public:
    void write(int reg, int val) override { regs[static_cast<size_t>(reg & 0xff)] = static_cast<uint8_t>(val); }
    void init() override {}
    std::array<uint8_t, 256> regs{};
};

constexpr uint8_t CARRIER_LEVEL_REG[9] = {0x43, 0x44, 0x45, 0x4b, 0x4c, 0x4d, 0x53, 0x54, 0x55};

// The musical state of one channel: key, and while keyed its pitch and carrier level.
std::string voice(const std::array<uint8_t, 256>& regs, int ch)
{
    const uint8_t b0 = regs[0xb0 + ch];
    if (!(b0 & 0x20))
        return "off";
    return "fnum " + std::to_string(regs[0xa0 + ch] | (b0 & 3) << 8) + " block " +
           std::to_string((b0 >> 2) & 7) + " level " + std::to_string(regs[CARRIER_LEVEL_REG[ch]] & 0x3f);
}

void compare_with_oracle(const std::vector<uint8_t>& module, int ticks)
{
    qmtest::TempDir dir;
    const auto path = dir.write("oracle.hsc", std::string(module.begin(), module.end()));
    OracleOpl oracle_opl;
    std::unique_ptr<CPlayer> oracle(ChscPlayer::factory(&oracle_opl));
    ASSERT_TRUE(oracle->load(path.string(), CProvider_Filesystem()));
    RecordingOpl ours_opl;
    pc::HscPlayer ours(ours_opl);
    ours.start(module);
    int mismatches = 0;
    for (int t = 0; t < ticks && mismatches < 10; ++t) {
        oracle->update();
        ours.tick();
        for (int ch = 0; ch < 9; ++ch) {
            const std::string expected = voice(oracle_opl.regs, ch);
            const std::string actual = voice(ours_opl.regs, ch);
            if (expected != actual) {
                ADD_FAILURE() << "tick " << t << " channel " << ch << ": oracle " << expected << ", ours " << actual;
                ++mismatches;
            }
        }
    }
}

TEST(HscOracle, OurTuneSoundsTheSameThroughTwoFullLoops)
{
    // Sixteen orders of 64 rows at two ticks a row, twice round.
    compare_with_oracle({data::MUSIC_MODULE.begin(), data::MUSIC_MODULE.end()}, 2 * 16 * 64 * 2 + 10);
}

TEST(HscOracle, EffectsAndOrderJumpsMatch)
{
    TestModule m(3);
    m.set_order({0, 2, 1, 0x81});
    m.set_instrument(0, qmtest::TEST_VOICE);
    auto additive = qmtest::TEST_VOICE;
    additive[8] = 0x01;
    m.set_instrument(1, additive);
    m.instrument(0, 0, 0, 0);
    m.instrument(0, 0, 1, 1);
    m.note(0, 1, 0, 57, 0xf2);
    m.note(0, 2, 1, 45, 0xa7);
    m.note(0, 4, 0, 0, 0x14);
    m.note(0, 5, 0, 0, 0x2a);
    m.note(0, 6, 1, 0x7f, 0);
    m.note(0, 7, 1, 33, 0xc5);
    m.note(0, 8, 0, 60, 0xb9);
    m.note(0, 9, 0, 0, 0x01);
    m.note(2, 0, 0, 64, 0xf0);
    m.note(2, 3, 1, 70, 0x64);
    m.note(2, 5, 0, 0x7f);
    // A position jump is left out: AdPlug lands one order past the one the effect names (D2
    // plays order 3), where the format's description and our player go to order 2 itself.
    m.note(2, 6, 0, 0, 0x01);
    m.note(1, 2, 0, 50, 0xf1);
    m.note(1, 40, 1, 0x80, 0);       // instrument change while the voice sounds
    m.note(1, 41, 1, 52);
    compare_with_oracle(m.bytes, 600);
}

}  // namespace
