#include "pc/sound/opl_chip.h"

extern "C" {
#include <adplug/nukedopl.h>
}

namespace pc {

OplChip::OplChip() : m_chip(std::make_unique<opl3_chip>())
{
    reset();
}

OplChip::~OplChip() = default;

void OplChip::reset()
{
    // The sample rate only matters to the core's own resampler, which we do not use.
    OPL3_Reset(m_chip.get(), NATIVE_RATE_HZ);
}

void OplChip::write_register(uint8_t reg, uint8_t value)
{
    // Bank 0 only: the OPL2 has no second register set, and register 105h (the OPL3 "new"
    // bit) is never touched, so the core stays an OPL2.
    OPL3_WriteReg(m_chip.get(), reg, value);
}

int16_t OplChip::generate()
{
    int16_t frame[2];
    OPL3_Generate(m_chip.get(), frame);
    return frame[0];
}

}  // namespace pc
