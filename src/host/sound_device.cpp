#include "host/sound_device.h"

#include "host/pulse_settings.h"
#include "host/quiet_stderr.h"

namespace host {

std::string SoundDevice::open(int rate_hz, int channels, int buffer_frames, SDL_AudioCallback callback,
                              void* userdata)
{
    close();
    std::string why;
    apply_pulse_settings();
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            m_subsystem = true;
            SDL_AudioSpec want{};
            want.freq = rate_hz;
            want.format = AUDIO_S16SYS;
            want.channels = static_cast<Uint8>(channels);
            want.samples = static_cast<Uint16>(buffer_frames);
            want.callback = callback;
            want.userdata = userdata;
            m_id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        }
        if (m_id == 0)
            why = SDL_GetError();
    }
    if (m_id != 0)
        return {};
    close();
    return why.empty() ? "none found" : why;
}

void SoundDevice::close()
{
    if (m_id != 0) {
        SDL_CloseAudioDevice(m_id);
        m_id = 0;
    }
    if (m_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
}

void SoundDevice::set_playing(bool playing)
{
    if (m_id != 0)
        SDL_PauseAudioDevice(m_id, playing ? 0 : 1);
}

std::string no_sound_warning(const std::string& why)
{
    return "qmorix: no sound device (" + why + "); running without sound\n";
}

}  // namespace host
