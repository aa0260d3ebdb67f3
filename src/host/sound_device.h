// The host's default sound device through SDL, 16-bit samples pulled by a callback. The audio
// subsystem starts with the device and stops with it, and the libraries SDL asks while it
// looks for a device keep their own diagnostics to themselves.
#pragma once
#include <SDL.h>

#include <string>

namespace host {

class SoundDevice {
public:
    SoundDevice() = default;
    ~SoundDevice() { close(); }
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the device, paused. Returns an empty string, or why there is none (nothing is
    // left open then).
    std::string open(int rate_hz, int channels, int buffer_frames, SDL_AudioCallback callback,
                     void* userdata);
    void close();
    bool is_open() const { return m_id != 0; }
    void set_playing(bool playing);

private:
    SDL_AudioDeviceID m_id = 0;
    bool m_subsystem = false;
};

// The one line a front end shows when there is no sound device.
std::string no_sound_warning(const std::string& why);

}  // namespace host
