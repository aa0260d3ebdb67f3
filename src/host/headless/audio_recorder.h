// The headless front end's ears: renders the machine's sound on the virtual clock, frame by
// frame as the clock moves, into a WAV file, so a run's music and beeps can be checked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/wav_writer.h"

namespace pc {
class Machine;
class SoundMixer;
}  // namespace pc

namespace host {

class AudioRecorder {
public:
    static constexpr int RATE_HZ = 44100;

    // Attaches a mixer on the machine's own clock and creates `path`. Check ok() after.
    AudioRecorder(pc::Machine& machine, const std::string& path);
    bool ok() const { return m_ok; }
    // Renders everything up to machine time `now_ns` (call as the clock moves).
    void catch_up(int64_t now_ns);
    // Renders up to `now_ns` and finishes the file; false when it could not be written.
    bool finish(int64_t now_ns);

private:
    pc::SoundMixer& m_mixer;
    WavWriter m_wav;
    std::vector<int16_t> m_buffer;
    bool m_ok = false;
};

}  // namespace host
