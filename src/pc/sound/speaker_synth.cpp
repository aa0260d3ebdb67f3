#include "pc/sound/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pc/clock.h"

namespace pc {

namespace {
constexpr uint8_t PORT61_GATE = 0x01;
constexpr uint8_t PORT61_SPEAKER = 0x02;
constexpr uint8_t MODE_SQUARE = 3;
constexpr double DC_CUTOFF_HZ = 30.0;
}  // namespace

SpeakerSynth::SpeakerSynth(int output_rate_hz)
    : m_rate(output_rate_hz),
      m_dc_pole(static_cast<float>(std::exp(-2 * std::numbers::pi * DC_CUTOFF_HZ / output_rate_hz)))
{
}

void SpeakerSynth::schedule(const SpeakerState& state, int64_t time_ns)
{
    int64_t at = std::max(time_ns, m_scheduled_ns);
    const bool was_on = m_scheduled.port61 & PORT61_SPEAKER;
    const bool on = state.port61 & PORT61_SPEAKER;
    if (was_on && !on)
        at = std::max(at, m_scheduled_on_ns + MIN_PULSE_NS);
    if (!was_on && on)
        m_scheduled_on_ns = at;
    m_scheduled = state;
    m_scheduled_ns = at;
    m_changes.push_back({state, at});
}

void SpeakerSynth::apply(const Change& change)
{
    const SpeakerState& s = change.state;
    const bool gate_rose = !(m_state.port61 & PORT61_GATE) && (s.port61 & PORT61_GATE);
    if (s.reloaded || gate_rose)
        m_origin_ns = change.time_ns;
    m_state = s;
}

// How long the speaker is driven high within [from, to).
double SpeakerSynth::high_time_ns(int64_t from_ns, int64_t to_ns) const
{
    if (to_ns <= from_ns || !(m_state.port61 & PORT61_SPEAKER))
        return 0;
    // With the gate low, or in a mode that is not a square wave, OUT2 rests high.
    if (!(m_state.port61 & PORT61_GATE) || m_state.mode != MODE_SQUARE)
        return double(to_ns - from_ns);
    // Channel 2's count at time t as whole square-wave periods since the counter started over
    // and the clocks into the current period, in integers: a gate held open for days must
    // not lose the phase to rounding.
    const int64_t period = m_state.count;
    const int64_t high = (period + 1) / 2;
    struct Phase {
        int64_t periods;
        double high_clocks;  // clocks spent high in the current period
    };
    const auto phase = [&](int64_t t) {
        const int64_t elapsed_ns = t - m_origin_ns;
        const int64_t clocks = scale_floor(elapsed_ns, PIT_HZ, NS_PER_SECOND);
        const auto rest = static_cast<double>(static_cast<WideProduct>(elapsed_ns) * PIT_HZ -
                                              static_cast<WideProduct>(clocks) * NS_PER_SECOND);
        const int64_t periods = clocks >= 0 ? clocks / period : -((-clocks + period - 1) / period);
        const double into = double(clocks - periods * period) + rest / double(NS_PER_SECOND);
        return Phase{periods, std::min(into, double(high))};
    };
    const Phase a = phase(from_ns);
    const Phase b = phase(to_ns);
    const double clocks_high = double(b.periods - a.periods) * double(high) + b.high_clocks - a.high_clocks;
    return clocks_high * double(NS_PER_SECOND) / double(PIT_HZ);
}

void SpeakerSynth::render(float* out, size_t count, int64_t start_ns)
{
    for (size_t i = 0; i < count; ++i) {
        const int64_t a = start_ns + static_cast<int64_t>(i) * NS_PER_SECOND / m_rate;
        const int64_t b = start_ns + static_cast<int64_t>(i + 1) * NS_PER_SECOND / m_rate;
        double high = 0;
        int64_t cursor = a;
        while (!m_changes.empty() && m_changes.front().time_ns < b) {
            const int64_t at = std::max(cursor, m_changes.front().time_ns);
            high += high_time_ns(cursor, at);
            apply(m_changes.front());
            m_changes.pop_front();
            cursor = at;
        }
        high += high_time_ns(cursor, b);
        const float x = static_cast<float>(high / double(b - a)) * LEVEL;
        const float y = x - m_dc_in + m_dc_pole * m_dc_out;
        m_dc_in = x;
        m_dc_out = y;
        out[i] += y;
    }
}

}  // namespace pc
