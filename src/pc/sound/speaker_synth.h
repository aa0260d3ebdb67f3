// The PC speaker's sound: PIT channel 2's output gated by port 61h, drawn at the output rate
// with every sample the average of the ideal waveform over its interval (so a 2000 Hz tone has
// no aliasing whine), then freed of its DC offset as the speaker's coupling does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "pc/sound/sound_events.h"

namespace pc {

class SpeakerSynth {
public:
    // Swing of the square wave, in full scale.
    static constexpr float LEVEL = 0.3f;
    // A switch-on followed at once by a switch-off still moves the cone: on the real machine
    // the two port writes are some tens of microseconds apart. This is that gap.
    static constexpr int64_t MIN_PULSE_NS = 50'000;

    explicit SpeakerSynth(int output_rate_hz);

    // The state from `time_ns` (stream time) on. Calls come in time order.
    void schedule(const SpeakerState& state, int64_t time_ns);
    // Adds the samples of [start_ns, start_ns + count / rate) to `out`.
    void render(float* out, size_t count, int64_t start_ns);

private:
    struct Change {
        SpeakerState state;
        int64_t time_ns;
    };
    void apply(const Change& change);
    double high_time_ns(int64_t from_ns, int64_t to_ns) const;

    int m_rate;
    SpeakerState m_state{};
    std::deque<Change> m_changes;
    int64_t m_origin_ns = 0;        // where the counter last started over
    SpeakerState m_scheduled{};     // the last state scheduled, its time, and when the
    int64_t m_scheduled_ns = 0;     // speaker data bit last went on among the scheduled
    int64_t m_scheduled_on_ns = 0;
    float m_dc_in = 0;           // DC blocker state
    float m_dc_out = 0;
    float m_dc_pole;
};

}  // namespace pc
