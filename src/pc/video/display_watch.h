// Whether what the VGA shows has changed since the last look: the registers the picture is
// drawn from, the DAC, the memory of the current display and, in text modes, the fonts. The
// cursor's and the blinking characters' beat is the VGA's own and no change of the picture.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "pc/video/vga.h"

namespace pc {

class DisplayWatch {
public:
    // True when the display differs from the one at the previous call, and on the first call
    // after construction or forget().
    bool changed(const Vga& vga);
    // The next call compares with nothing.
    void forget() { m_seen = false; }

private:
    std::vector<uint8_t> m_registers;
    std::vector<uint8_t> m_scratch;
    std::vector<uint8_t> m_memory;
    std::array<uint8_t, PLANE2_BYTES> m_fonts{};
    bool m_seen = false;
};

}  // namespace pc
