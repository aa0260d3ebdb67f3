#include "host/terminal/terminal_sound.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "host/sound_device.h"
#include "pc/machine.h"

namespace host {

namespace {

constexpr int CHANNELS = pc::SoundMixer::CHANNELS;
constexpr int BUFFER_FRAMES = 1024;

}  // namespace

TerminalSound::TerminalSound(pc::Machine& machine, std::string& warning)
{
    const std::string why = m_device.open(RATE_HZ, CHANNELS, BUFFER_FRAMES, &TerminalSound::callback, this);
    if (!why.empty()) {
        warning = no_sound_warning(why);
        return;
    }
    // The callback starts only when the device is unpaused, after the mixer is in place.
    m_mixer = &machine.sound().attach_output(RATE_HZ, pc::SoundMixer::Clock::free_running,
                                             machine.now_ns());
}

TerminalSound::~TerminalSound()
{
    // The callback reads the mixer: the device stops before anything else goes.
    m_device.close();
}

void TerminalSound::update(pc::Machine& machine)
{
    if (!m_device.is_open())
        return;
    const bool audible = machine.sound().music_started() || machine.sound().speaker().sounding();
    if (audible)
        m_audible_until_ns = machine.now_ns() + HOLD_NS;
    const bool want = audible || machine.now_ns() < m_audible_until_ns;
    if (want != m_running) {
        m_device.set_playing(want);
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
