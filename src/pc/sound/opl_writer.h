// The register-write side of an OPL2: what a player needs from the chip. The chip itself, the
// machine's port pair 388h/389h and the tests' recorders all take writes through it.
#pragma once
#include <cstdint>

namespace pc {

class OplWriter {
public:
    virtual ~OplWriter() = default;
    // Sets OPL2 register `reg` (00h-F5h) to `value`. Takes effect at the next sample.
    virtual void write_register(uint8_t reg, uint8_t value) = 0;
};

}  // namespace pc
