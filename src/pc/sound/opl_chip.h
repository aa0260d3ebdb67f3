// The OPL2 (YM3812) itself: the Nuked OPL3 core of libadplug run with its OPL3 extensions off,
// producing mono samples at the chip's own rate (its 14.318 MHz clock / 288).
#pragma once
#include <cstdint>
#include <memory>

#include "pc/sound/opl_writer.h"

struct _opl3_chip;

namespace pc {

class OplChip : public OplWriter {
public:
    static constexpr int NATIVE_RATE_HZ = 49716;

    OplChip();
    ~OplChip() override;
    OplChip(const OplChip&) = delete;
    OplChip& operator=(const OplChip&) = delete;

    // Power-on state: every register zero, every voice silent.
    void reset();
    void write_register(uint8_t reg, uint8_t value) override;
    // The next sample at NATIVE_RATE_HZ. In OPL2 mode both outputs carry the same signal.
    int16_t generate();

private:
    std::unique_ptr<_opl3_chip> m_chip;
};

}  // namespace pc
