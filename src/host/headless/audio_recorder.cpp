#include "host/headless/audio_recorder.h"

#include <algorithm>

#include "pc/machine.h"

namespace host {

namespace {
constexpr size_t CHUNK_FRAMES = 4096;
}

AudioRecorder::AudioRecorder(pc::Machine& machine, const std::string& path)
    : m_mixer(machine.sound().attach_output(RATE_HZ, pc::SoundMixer::Clock::machine, machine.now_ns())),
      m_buffer(CHUNK_FRAMES * pc::SoundMixer::CHANNELS)
{
    m_ok = m_wav.open(path, RATE_HZ, pc::SoundMixer::CHANNELS);
}

void AudioRecorder::catch_up(int64_t now_ns)
{
    for (size_t left = m_mixer.frames_until(now_ns); left > 0;) {
        const size_t n = std::min(left, CHUNK_FRAMES);
        m_mixer.render(m_buffer.data(), n);
        m_wav.write(m_buffer.data(), n);
        left -= n;
    }
}

bool AudioRecorder::finish(int64_t now_ns)
{
    catch_up(now_ns);
    return m_wav.close() && m_ok;
}

}  // namespace host
