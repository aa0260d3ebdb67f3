// The terminal front end's sound: the machine's music and speaker on the default sound device
// through SDL's audio alone (no window), or silence with one warning when there is no device.
#pragma once
#include <cstdint>
#include <string>

#include "host/sound_device.h"

namespace pc {
class Machine;
class SoundMixer;
}  // namespace pc

namespace host {

class TerminalSound {
public:
    static constexpr int RATE_HZ = 44100;
    // The device keeps playing this long after the machine falls silent, so that notes and
    // beeps play out.
    static constexpr int64_t HOLD_NS = 1'000'000'000;

    // Opens the device and attaches the machine's mixer to it. When there is no device,
    // `warning` holds the line to show the user.
    TerminalSound(pc::Machine& machine, std::string& warning);
    ~TerminalSound();
    TerminalSound(const TerminalSound&) = delete;
    TerminalSound& operator=(const TerminalSound&) = delete;

    // From the front end's callbacks: the device runs only while the machine makes sound, so
    // a silent machine costs no sound processing.
    void update(pc::Machine& machine);

private:
    static void callback(void* self, uint8_t* stream, int length);

    SoundDevice m_device;
    bool m_running = false;
    int64_t m_audible_until_ns = 0;
    pc::SoundMixer* m_mixer = nullptr;
};

}  // namespace host
