#include "pc/cpu_probe.h"

namespace pc {

uint16_t CpuProbe::flags_after_load(uint16_t value) const
{
    if (m_class <= 5)
        return static_cast<uint16_t>(value | 0xf000);
    if (m_class == 6)
        return static_cast<uint16_t>(value & 0x0fff);
    return static_cast<uint16_t>(value & 0x7fff);
}

}  // namespace pc
