#include "pc/sound/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pc/clock.h"

namespace pc {

namespace {
constexpr size_t BLOCK_FRAMES = 1024;
// One voice of the chip at full level swings about 4,000; tunes keep their voices well below
// that, so the chip is mixed at twice its level, and the mix is clamped, not wrapped.
constexpr float OPL_GAIN = 2.0f / 32768.0f;
// The AdLib's output is AC-coupled: half-sine and rectified-sine waveforms carry a DC offset
// that never reaches the speakers.
constexpr double OPL_DC_CUTOFF_HZ = 5.0;
}  // namespace

SoundMixer::SoundMixer(int output_rate_hz, Clock clock, int64_t start_ns)
    : m_rate(output_rate_hz), m_clock(clock), m_start_ns(start_ns),
      m_resampler(OplChip::NATIVE_RATE_HZ, output_rate_hz), m_speaker(output_rate_hz),
      m_opl_buffer(BLOCK_FRAMES), m_speaker_buffer(BLOCK_FRAMES),
      m_opl_dc_pole(static_cast<float>(std::exp(-2 * std::numbers::pi * OPL_DC_CUTOFF_HZ / output_rate_hz)))
{
    // The first tick at or after the start, on the same 18.2 Hz grid as the machine's.
    m_next_tick = std::max<int64_t>(1, first_timer_tick_from(start_ns));
    m_pending.reserve(QUEUE_CAPACITY);
}

int64_t SoundMixer::frame_time_ns(uint64_t frame) const
{
    return m_start_ns + scale_floor(static_cast<int64_t>(frame), NS_PER_SECOND, m_rate);
}

int64_t SoundMixer::native_time_ns(uint64_t sample) const
{
    return m_start_ns + scale_floor(static_cast<int64_t>(sample), NS_PER_SECOND, OplChip::NATIVE_RATE_HZ);
}

size_t SoundMixer::frames_until(int64_t t_ns) const
{
    if (t_ns <= m_start_ns)
        return 0;
    const auto target = static_cast<uint64_t>(scale_floor(t_ns - m_start_ns, m_rate, NS_PER_SECOND));
    return target > m_frames ? static_cast<size_t>(target - m_frames) : 0;
}

void SoundMixer::drain(int64_t block_start_ns)
{
    if (m_pending_next == m_pending.size()) {
        m_pending.clear();
        m_pending_next = 0;
    }
    SoundEvent event;
    while (m_events.pop(event)) {
        int64_t at = event.time_ns;
        if (m_clock == Clock::free_running) {
            // Keep the program's spacing of events (a 75 ms beep stays 75 ms) but re-anchor
            // when the two clocks have drifted so far that an event would be late or far off.
            at = event.time_ns + m_offset_ns;
            if (!m_anchored || at < block_start_ns || at > block_start_ns + NS_PER_SECOND) {
                m_offset_ns = block_start_ns + LATENCY_NS - event.time_ns;
                m_anchored = true;
                at = event.time_ns + m_offset_ns;
            }
        }
        if (event.kind == SoundEventKind::speaker)
            m_speaker.schedule(event.speaker, at);
        else
            m_pending.push_back({event, at});
    }
}

void SoundMixer::execute(const SoundEvent& event, int64_t now_ns)
{
    switch (event.kind) {
    case SoundEventKind::opl_write:
        m_chip.write_register(event.reg, event.value);
        m_ports_written = true;
        break;
    case SoundEventKind::music_start: m_player.start({event.module, event.module_size}); break;
    case SoundEventKind::music_fade: m_player.fade(); break;
    case SoundEventKind::music_stop: m_player.stop(); break;
    case SoundEventKind::speaker: break;
    }
    note_player_state(now_ns);
}

void SoundMixer::note_player_state(int64_t now_ns)
{
    if (m_player.playing() || m_ports_written)
        m_chip_quiet_from_ns = INT64_MAX;
    else if (m_chip_quiet_from_ns == INT64_MAX)
        m_chip_quiet_from_ns = now_ns + CHIP_SETTLE_NS;
}

// Everything due up to `t_ns`, events and timer ticks in time order (an event first when
// they coincide: the program's write happened before the interrupt came).
void SoundMixer::run_until(int64_t t_ns)
{
    for (;;) {
        const bool event_due = m_pending_next < m_pending.size() && m_pending[m_pending_next].at_ns <= t_ns;
        const int64_t tick_ns = timer_tick_time_ns(m_next_tick);
        const bool tick_due = tick_ns <= t_ns;
        if (event_due && (!tick_due || m_pending[m_pending_next].at_ns <= tick_ns)) {
            execute(m_pending[m_pending_next++].event, t_ns);
        } else if (tick_due) {
            const bool was_playing = m_player.playing();
            m_player.tick();
            ++m_next_tick;
            if (was_playing != m_player.playing())
                note_player_state(t_ns);
        } else {
            return;
        }
    }
}

float SoundMixer::next_native_sample()
{
    const int64_t t_ns = native_time_ns(m_native);
    run_until(t_ns);
    ++m_native;
    return t_ns < m_chip_quiet_from_ns ? m_chip.generate() : 0.0f;
}

bool SoundMixer::chip_quiet_through(int64_t t_ns) const
{
    const bool event_due = m_pending_next < m_pending.size() && m_pending[m_pending_next].at_ns <= t_ns;
    const int64_t now_ns = native_time_ns(m_native);
    return !event_due && now_ns >= m_chip_quiet_from_ns && !m_player.playing();
}

void SoundMixer::render(int16_t* out, size_t frames)
{
    drain(stream_time_ns());
    while (frames > 0) {
        const size_t n = std::min(frames, BLOCK_FRAMES);
        const int64_t block_start = stream_time_ns();
        // The block ends a little later in native time (the resampler's window): any event
        // due by then wakes the chip.
        if (chip_quiet_through(frame_time_ns(m_frames + n) + NS_PER_MS))
            m_resampler.process_silence(m_opl_buffer.data(), n, [this] { return next_native_sample(); });
        else
            m_resampler.process(m_opl_buffer.data(), n, [this] { return next_native_sample(); });
        std::fill_n(m_speaker_buffer.begin(), n, 0.0f);
        m_speaker.render(m_speaker_buffer.data(), n, block_start);
        for (size_t i = 0; i < n; ++i) {
            const float opl = m_opl_buffer[i] * OPL_GAIN;
            m_opl_dc_out = opl - m_opl_dc_in + m_opl_dc_pole * m_opl_dc_out;
            m_opl_dc_in = opl;
            const float mixed = m_opl_dc_out + m_speaker_buffer[i];
            const long sample = std::lround(std::clamp(mixed, -1.0f, 1.0f) * 32767.0f);
            out[2 * i] = static_cast<int16_t>(sample);
            out[2 * i + 1] = static_cast<int16_t>(sample);
        }
        m_frames += n;
        out += n * CHANNELS;
        frames -= n;
    }
}

}  // namespace pc
