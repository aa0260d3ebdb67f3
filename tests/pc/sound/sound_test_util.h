// Measuring rendered sound in tests: levels and the pitch of a tone.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qmtest {

// Below this peak (about -54 dBFS) a stretch of 16-bit sound counts as silence.
inline constexpr int SILENCE_PEAK = 64;

inline int peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX)
{
    int p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::abs(int(s[i])));
    return p;
}

inline double rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX)
{
    double acc = 0;
    size_t n = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i, ++n)
        acc += double(s[i]) * s[i];
    return n ? std::sqrt(acc / double(n)) : 0.0;
}

// The frequency of a clean periodic tone, from its rising zero crossings.
inline double tone_hz(const std::vector<int16_t>& s, int rate_hz, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, s.size());
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double at = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    return crossings > 0 ? crossings * rate_hz / (last - first) : 0.0;
}

}  // namespace qmtest
