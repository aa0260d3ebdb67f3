// The machine's clock: nanoseconds since power-on. It only moves when the machine advances it;
// interactive front ends tie it to the wall clock, the headless front end lets it jump.
#pragma once
#include <cstdint>

namespace pc {

constexpr int64_t NS_PER_SECOND = 1'000'000'000;
constexpr int64_t NS_PER_MS = 1'000'000;

// The PIT's input clock and the BIOS timer tick it divides down to (18.2065 Hz).
constexpr int64_t PIT_HZ = 1'193'182;
constexpr int64_t TIMER_TICK_DIVISOR = 65'536;

constexpr int64_t timer_tick_time_ns(int64_t tick)
{
    // tick * 65536 / 1193182 s, kept exact in integers.
    return tick * TIMER_TICK_DIVISOR * NS_PER_SECOND / PIT_HZ;
}

}  // namespace pc
