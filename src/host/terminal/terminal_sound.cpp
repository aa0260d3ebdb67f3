#include "host/terminal/terminal_sound.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "host/quiet_stderr.h"
#include "pc/machine.h"

namespace host {

namespace {

constexpr int CHANNELS = pc::SoundMixer::CHANNELS;
constexpr int BUFFER_FRAMES = 1024;

}  // namespace

TerminalSound::TerminalSound(pc::Machine& machine, std::string& warning)
{
    std::string why;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            m_inited = true;
            SDL_AudioSpec want{};
            want.freq = RATE_HZ;
            want.format = AUDIO_S16SYS;
            want.channels = static_cast<Uint8>(CHANNELS);
            want.samples = BUFFER_FRAMES;
            want.callback = &TerminalSound::callback;
            want.userdata = this;
            m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        }
        if (m_device == 0)
            why = SDL_GetError();
    }
    if (m_device == 0) {
        if (m_inited) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_inited = false;
        }
        warning = "qmorix: no sound device (" + why + "); running without sound\n";
        return;
    }
    // The callback starts only when the device is unpaused, after the mixer is in place.
    m_mixer = &machine.sound().attach_output(RATE_HZ, pc::SoundMixer::Clock::free_running,
                                             machine.now_ns());
}

TerminalSound::~TerminalSound()
{
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    if (m_inited)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TerminalSound::update(pc::Machine& machine)
{
    if (m_device == 0)
        return;
    const bool audible = machine.sound().music_started() || machine.sound().speaker().sounding();
    if (audible)
        m_audible_until_ns = machine.now_ns() + HOLD_NS;
    const bool want = audible || machine.now_ns() < m_audible_until_ns;
    if (want != m_running) {
        SDL_PauseAudioDevice(m_device, want ? 0 : 1);
        m_running = want;
    }
}

void TerminalSound::callback(void* self, uint8_t* stream, int length)
{
    auto* sound = static_cast<TerminalSound*>(self);
    const auto frames = static_cast<size_t>(length) / (sizeof(int16_t) * CHANNELS);
    if (sound->m_mixer)
        sound->m_mixer->render(reinterpret_cast<int16_t*>(stream), frames);
    else
        std::memset(stream, 0, static_cast<size_t>(length));
}

}  // namespace host
