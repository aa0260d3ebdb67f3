#include "pc/sound/sound.h"

namespace pc {

Sound::Sound() = default;
Sound::~Sound() = default;

bool Sound::owns_port(uint16_t port)
{
    return port == PcSpeaker::PIT_COUNTER2_PORT || port == PcSpeaker::PIT_COMMAND_PORT ||
           port == PcSpeaker::SYSTEM_CONTROL_PORT || port == OplPort::ADDRESS_PORT ||
           port == OplPort::DATA_PORT;
}

uint8_t Sound::in(uint16_t port, int64_t now_ns)
{
    if (port == OplPort::STATUS_PORT || port == OplPort::DATA_PORT)
        return m_opl.in(port, now_ns);
    return m_speaker.in(port, now_ns);
}

void Sound::out(uint16_t port, uint8_t value, int64_t now_ns)
{
    if (port == OplPort::ADDRESS_PORT || port == OplPort::DATA_PORT) {
        m_opl_queue.now_ns = now_ns;
        m_opl.out(port, value, now_ns);
        return;
    }
    m_speaker.out(port, value, now_ns);
}

void Sound::OplQueue::write_register(uint8_t reg, uint8_t value)
{
    SoundEvent event;
    event.time_ns = now_ns;
    event.kind = SoundEventKind::opl_write;
    event.reg = reg;
    event.value = value;
    m_sound.post(event);
}

void Sound::music_start(std::span<const uint8_t> module, int64_t now_ns)
{
    SoundEvent event;
    event.time_ns = now_ns;
    event.kind = SoundEventKind::music_start;
    event.module = module.data();
    event.module_size = module.size();
    post(event);
    m_music_started = true;
}

void Sound::music_fade(int64_t now_ns)
{
    if (!m_music_started)
        return;
    SoundEvent event;
    event.time_ns = now_ns;
    event.kind = SoundEventKind::music_fade;
    post(event);
}

void Sound::music_stop(int64_t now_ns)
{
    if (!m_music_started)
        return;
    SoundEvent event;
    event.time_ns = now_ns;
    event.kind = SoundEventKind::music_stop;
    post(event);
    m_music_started = false;
}

SoundMixer& Sound::attach_output(int output_rate_hz, SoundMixer::Clock clock, int64_t now_ns)
{
    m_mixer = std::make_unique<SoundMixer>(output_rate_hz, clock, now_ns);
    return *m_mixer;
}

void Sound::post(const SoundEvent& event)
{
    if (m_mixer && !m_mixer->post(event))
        ++m_dropped;
}

}  // namespace pc
