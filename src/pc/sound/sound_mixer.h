// The side of the sound hardware that makes samples: the OPL2 chip with the music player
// ticking on it where the timer interrupt would, and the speaker, mixed into 16-bit stereo.
//
// Threads: the machine's devices post() on the program's thread; render() runs on one other
// thread (the window's audio callback) or on the program's own (the headless front end, which
// renders as the virtual clock moves). Nothing but the event ring is shared, and it takes no
// lock, so a busy program never stalls the sound and the sound never stalls the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/sound/hsc_player.h"
#include "pc/sound/opl_chip.h"
#include "pc/sound/resampler.h"
#include "pc/sound/sound_events.h"
#include "pc/sound/speaker_synth.h"

namespace pc {

class SoundMixer {
public:
    enum class Clock {
        machine,       // the stream is the machine's clock: events land on their exact sample
        free_running,  // the stream runs on the sound card's clock; events keep their spacing
    };
    static constexpr size_t QUEUE_CAPACITY = 8192;
    static constexpr int CHANNELS = 2;
    // Free-running streams place the first event this far after the current stream position,
    // which absorbs the jitter between the program's thread and the audio callback.
    static constexpr int64_t LATENCY_NS = 30'000'000;

    // The stream's frame 0 is machine time `start_ns`.
    SoundMixer(int output_rate_hz, Clock clock, int64_t start_ns);

    // Program thread. False when the ring is full (the event is dropped).
    bool post(const SoundEvent& event) { return m_events.push(event); }

    // Render thread. Writes `frames` stereo frames (left, right interleaved) and moves the
    // stream on by as much.
    void render(int16_t* out, size_t frames);
    // Render thread. Stream time of the next frame, and how many frames reach `t_ns`.
    int64_t stream_time_ns() const { return frame_time_ns(m_frames); }
    size_t frames_until(int64_t t_ns) const;
    int output_rate_hz() const { return m_rate; }
    // Render thread; for tests and the headless front end.
    const HscPlayer& player() const { return m_player; }

private:
    struct Pending {
        SoundEvent event;
        int64_t at_ns;
    };
    int64_t frame_time_ns(uint64_t frame) const;
    int64_t native_time_ns(uint64_t sample) const;
    void drain(int64_t block_start_ns);
    void run_until(int64_t t_ns);
    void execute(const SoundEvent& event);
    float next_native_sample();

    int m_rate;
    Clock m_clock;
    int64_t m_start_ns;
    uint64_t m_frames = 0;
    uint64_t m_native = 0;
    int64_t m_next_tick = 0;
    bool m_anchored = false;
    int64_t m_offset_ns = 0;

    SpscQueue<SoundEvent, QUEUE_CAPACITY> m_events;
    std::vector<Pending> m_pending;
    size_t m_pending_next = 0;
    OplChip m_chip;
    HscPlayer m_player{m_chip};
    Resampler m_resampler;
    SpeakerSynth m_speaker;
    std::vector<float> m_opl_buffer;
    std::vector<float> m_speaker_buffer;
    float m_opl_dc_pole;
    float m_opl_dc_in = 0;
    float m_opl_dc_out = 0;
};

}  // namespace pc
