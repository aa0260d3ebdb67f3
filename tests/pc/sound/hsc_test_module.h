// Small HSC modules built cell by cell for the player's tests, and an OPL2 stand-in that
// records the register writes it is given.
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "pc/sound/hsc_player.h"
#include "pc/sound/opl_writer.h"

namespace qmtest {

struct TestModule {
    std::vector<uint8_t> bytes;

    explicit TestModule(int patterns = 1)
        : bytes(pc::HscPlayer::PATTERN_OFFSET + static_cast<size_t>(patterns) * pc::HscPlayer::PATTERN_BYTES)
    {
        for (size_t i = 0; i < pc::HscPlayer::ORDER_LENGTH; ++i)
            bytes[pc::HscPlayer::ORDER_OFFSET + i] = 0xff;
        for (int p = 0; p < patterns; ++p)
            bytes[pc::HscPlayer::ORDER_OFFSET + static_cast<size_t>(p)] = static_cast<uint8_t>(p);
    }
    void set_order(std::vector<uint8_t> order)
    {
        for (size_t i = 0; i < pc::HscPlayer::ORDER_LENGTH; ++i)
            bytes[pc::HscPlayer::ORDER_OFFSET + i] = i < order.size() ? order[i] : 0xff;
    }
    void set_instrument(int number, std::array<uint8_t, 12> values)
    {
        for (size_t i = 0; i < 12; ++i)
            bytes[static_cast<size_t>(number) * 12 + i] = values[i];
    }
    uint8_t* cell(int pattern, int row, int channel)
    {
        return &bytes[pc::HscPlayer::PATTERN_OFFSET + static_cast<size_t>(pattern) * pc::HscPlayer::PATTERN_BYTES +
                      static_cast<size_t>(row * 9 + channel) * 2];
    }
    void note(int pattern, int row, int channel, uint8_t note, uint8_t effect = 0)
    {
        cell(pattern, row, channel)[0] = note;
        cell(pattern, row, channel)[1] = effect;
    }
    void instrument(int pattern, int row, int channel, uint8_t number)
    {
        note(pattern, row, channel, 0x80, number);
    }
};

// A sustained FM voice, every field different so a test can tell which register got which.
inline constexpr std::array<uint8_t, 12> TEST_VOICE = {0x21, 0x22, 0x03, 0x14, 0xf5, 0xf6,
                                                       0x27, 0x38, 0x0a, 0x01, 0x02, 0x00};

class RecordingOpl : public pc::OplWriter {
public:
    void write_register(uint8_t reg, uint8_t value) override
    {
        writes.emplace_back(reg, value);
        regs[reg] = value;
    }
    std::vector<std::pair<uint8_t, uint8_t>> writes;
    std::array<uint8_t, 256> regs{};
};

}  // namespace qmtest
