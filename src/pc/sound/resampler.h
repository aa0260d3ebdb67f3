// Band-limited sample-rate conversion (windowed-sinc, polyphase) from a source rate to the
// output rate: the OPL2's 49,716 Hz to whatever the sound card or WAV file runs at.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

namespace pc {

class Resampler {
public:
    static constexpr int TAPS = 64;
    static constexpr int PHASES = 256;

    Resampler(int input_rate_hz, int output_rate_hz);

    int input_rate_hz() const { return m_input_rate; }
    int output_rate_hz() const { return m_output_rate; }

    // Writes `count` output samples to `out`, calling `next_input()` (returning float) for each
    // input sample it consumes. The output lags the input by TAPS / 2 input samples.
    template <class Source>
    void process(float* out, size_t count, Source&& next_input)
    {
        for (size_t i = 0; i < count; ++i) {
            m_position += m_input_rate;
            while (m_position >= m_output_rate) {
                m_position -= m_output_rate;
                push(static_cast<float>(next_input()));
            }
            out[i] = interpolate();
        }
    }

private:
    void push(float sample)
    {
        m_history[m_head] = sample;
        m_history[m_head + TAPS] = sample;
        m_head = (m_head + 1) % TAPS;
    }
    float interpolate() const;

    int m_input_rate;
    int m_output_rate;
    long long m_position = 0;               // fraction of an input sample, in 1/output_rate
    std::array<float, 2 * TAPS> m_history{};  // mirrored so a window never wraps
    int m_head = 0;                         // oldest sample
    std::vector<float> m_kernel;            // (PHASES + 1) x TAPS
};

}  // namespace pc
