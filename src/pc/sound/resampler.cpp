#include "pc/sound/resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pc {

Resampler::Resampler(int input_rate_hz, int output_rate_hz)
    : m_input_rate(input_rate_hz), m_output_rate(output_rate_hz),
      m_kernel(static_cast<size_t>((PHASES + 1) * TAPS))
{
    // Cut off a little below the lower of the two Nyquist frequencies, in cycles per input
    // sample, so nothing above the output's Nyquist folds back as an alias.
    const double cutoff = 0.5 * std::min(1.0, double(output_rate_hz) / input_rate_hz) * 0.90;
    const double pi = std::numbers::pi;
    for (int phase = 0; phase <= PHASES; ++phase) {
        const double frac = double(phase) / PHASES;
        float* row = &m_kernel[static_cast<size_t>(phase * TAPS)];
        double sum = 0;
        for (int k = 0; k < TAPS; ++k) {
            // Tap k weighs the input sample k - (TAPS/2 - 1) places after the output point.
            const double x = (k - (TAPS / 2 - 1)) - frac;
            const double arg = 2 * cutoff * x;
            const double sinc = arg == 0 ? 1.0 : std::sin(pi * arg) / (pi * arg);
            const double w = (x + TAPS / 2.0) / TAPS;  // 0..1 across the window
            const double blackman = 0.42 - 0.5 * std::cos(2 * pi * w) + 0.08 * std::cos(4 * pi * w);
            const double h = sinc * std::max(0.0, blackman);
            row[k] = static_cast<float>(h);
            sum += h;
        }
        for (int k = 0; k < TAPS; ++k)
            row[k] = static_cast<float>(row[k] / sum);  // unity gain at DC in every phase
    }
}

float Resampler::interpolate() const
{
    const double frac = double(m_position) / m_output_rate;
    const double scaled = frac * PHASES;
    const int phase = std::min(PHASES - 1, static_cast<int>(scaled));
    const float t = static_cast<float>(scaled - phase);
    const float* a = &m_kernel[static_cast<size_t>(phase * TAPS)];
    const float* b = a + TAPS;
    const float* x = &m_history[static_cast<size_t>(m_head)];
    // Four running sums, so the additions need not wait on each other.
    float acc[4] = {0, 0, 0, 0};
    for (int k = 0; k < TAPS; k += 4)
        for (int j = 0; j < 4; ++j)
            acc[j] += x[k + j] * (a[k + j] + t * (b[k + j] - a[k + j]));
    return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

}  // namespace pc
