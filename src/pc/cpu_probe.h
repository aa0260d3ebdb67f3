// The processor as the classic identification tests see it. We cannot run 8086 flag tricks on
// the host, so each test's outcome comes from the profile's processor class (0-9), exactly as
// that class of processor would answer it.
#pragma once
#include <cstdint>

namespace pc {

class CpuProbe {
public:
    explicit CpuProbe(int cpu_class) : m_class(cpu_class) {}

    // FLAGS loaded with `value` and read back: the 8086 family forces bits 12-15 to 1, the
    // 286 in real mode forces them to 0, the 386 and later keep bits 12-14.
    uint16_t flags_after_load(uint16_t value) const;
    // 386 and later: did the processor execute a code byte modified just ahead of it?
    bool prefetch_runs_modified_byte() const { return m_class == 7; }
    // 486 and later: can the ID flag (EFLAGS bit 21) be changed?
    bool id_flag_changeable() const { return m_class == 9; }
    // FFh shifted right by 33: the 186 and later mask the count to 5 bits.
    uint8_t shift_ff_right_33() const { return (m_class == 4 || m_class == 5) ? 0x7f : 0x00; }
    // CX after a REP with a segment override over FFFFh bytes with interrupts on: an early
    // 8086 loses the second prefix when interrupted and stops early.
    uint16_t interrupted_rep_count() const { return (m_class <= 1) ? 0x8000 : 0x0000; }
    // BX after the self-modifying queue test: 1 when the old INC BX was already prefetched
    // (a 6-byte queue), 0 when the processor fetched the modified bytes (a 4-byte queue).
    uint16_t queue_test_bx() const { return (m_class == 0 || m_class == 3 || m_class == 4) ? 1 : 0; }

private:
    int m_class;
};

}  // namespace pc
