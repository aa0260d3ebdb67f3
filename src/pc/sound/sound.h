// The machine's sound hardware as the program sees it: the speaker's timer ports, the AdLib's
// port pair, and the music player's three calls. It keeps the program-visible state (latches,
// timers, gate bits) on the program's thread and posts everything audible to the SoundMixer,
// which a front end attaches when it wants the samples.
#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "pc/sound/opl_port.h"
#include "pc/sound/pc_speaker.h"
#include "pc/sound/sound_events.h"
#include "pc/sound/sound_mixer.h"

namespace pc {

class Sound : private SoundEventSink {
public:
    Sound();
    ~Sound() override;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Port I/O from the machine (program thread). `now_ns` is the machine's clock.
    static bool owns_port(uint16_t port);
    uint8_t in(uint16_t port, int64_t now_ns);
    void out(uint16_t port, uint8_t value, int64_t now_ns);

    // The music player (program thread). Each returns at once; the player acts on the next
    // samples the mixer makes. `module` must stay valid while it plays.
    void music_start(std::span<const uint8_t> module, int64_t now_ns);
    void music_fade(int64_t now_ns);
    void music_stop(int64_t now_ns);
    // Started and not stopped since, as the program asked.
    bool music_started() const { return m_music_started; }

    PcSpeaker& speaker() { return m_speaker; }
    OplPort& opl() { return m_opl; }

    // Front end (program thread), once, before any render(): the mixer that will make the
    // samples from now on. Until a front end attaches one, nothing is heard and nothing is
    // queued. A window opens its audio device, attaches with the device's rate and
    // Clock::free_running, then starts the device, whose callback calls render() on the
    // returned mixer and nothing else; the headless recorder attaches with Clock::machine and
    // renders up to the machine's time as the clock moves.
    SoundMixer& attach_output(int output_rate_hz, SoundMixer::Clock clock, int64_t now_ns);
    SoundMixer* mixer() { return m_mixer.get(); }
    // Events dropped because the render side fell behind by a whole ring.
    uint64_t dropped_events() const { return m_dropped; }

private:
    // The port's register writes become time-stamped events.
    class OplQueue : public OplWriter {
    public:
        explicit OplQueue(Sound& sound) : m_sound(sound) {}
        void write_register(uint8_t reg, uint8_t value) override;
        int64_t now_ns = 0;

    private:
        Sound& m_sound;
    };

    void post(const SoundEvent& event) override;

    OplQueue m_opl_queue{*this};
    OplPort m_opl{m_opl_queue};
    PcSpeaker m_speaker{*this};
    std::unique_ptr<SoundMixer> m_mixer;
    bool m_music_started = false;
    uint64_t m_dropped = 0;
};

}  // namespace pc
