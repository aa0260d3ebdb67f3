// The machine's clock: nanoseconds since power-on. It only moves when the machine advances it;
// interactive front ends tie it to the wall clock, the headless front end lets it jump.
//
// 64 bits of nanoseconds last 292 years, but a time multiplied by a rate does not: 2 h 08 m of
// nanoseconds times the PIT's 1,193,182 Hz passes 2^63. Every conversion between times and
// counts (ticks, frames, samples, PIT clocks) goes through scale_floor, which keeps the product
// in 128 bits.
#pragma once
#include <cassert>
#include <cstdint>

namespace pc {

constexpr int64_t NS_PER_SECOND = 1'000'000'000;
constexpr int64_t NS_PER_MS = 1'000'000;

// The PIT's input clock and the BIOS timer tick it divides down to (18.2065 Hz).
constexpr int64_t PIT_HZ = 1'193'182;
constexpr int64_t TIMER_TICK_DIVISOR = 65'536;

__extension__ typedef __int128 WideProduct;

// value * numerator / denominator, rounded towards minus infinity, exact for every value and
// numerator of 64 bits; the caller keeps the quotient within 64 bits (times of this clock do).
constexpr int64_t scale_floor(int64_t value, int64_t numerator, int64_t denominator)
{
    assert(denominator > 0);
    const WideProduct product = static_cast<WideProduct>(value) * numerator;
    WideProduct quotient = product / denominator;
    if (product % denominator < 0)
        --quotient;
    return static_cast<int64_t>(quotient);
}

// The same, rounded up.
constexpr int64_t scale_ceil(int64_t value, int64_t numerator, int64_t denominator)
{
    return -scale_floor(-value, numerator, denominator);
}

// Machine time of timer tick `tick` (tick 0 is power-on): tick * 65536 / 1193182 s.
constexpr int64_t timer_tick_time_ns(int64_t tick)
{
    return scale_floor(tick, TIMER_TICK_DIVISOR * NS_PER_SECOND, PIT_HZ);
}

// The first timer tick at or after machine time `t_ns`.
constexpr int64_t first_timer_tick_from(int64_t t_ns)
{
    return scale_ceil(t_ns, PIT_HZ, TIMER_TICK_DIVISOR * NS_PER_SECOND);
}

}  // namespace pc
