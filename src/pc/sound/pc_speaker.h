// The PC speaker as the program drives it: channel 2 of the 8253/8254 timer makes a square
// wave at 1,193,182 / count Hz, and port 61h lets it through to the speaker.
#pragma once
#include <cstdint>

#include "pc/sound/sound_events.h"

namespace pc {

//  43h write  mode/command    xx------ counter (only 10b, channel 2, is the speaker's)
//                             --xx---- access: 01 low byte, 10 high byte, 11 low then high
//                             ----xxx- mode (3 = square wave)
//  42h r/w    channel 2 count, in the access order set above
//  61h r/w    -------x gate of channel 2
//             ------x- speaker data: the speaker follows channel 2's output
//             ---x---- refresh toggle (reads only; flips on every read)
//             --x----- channel 2's output (reads only)
class PcSpeaker {
public:
    static constexpr uint16_t PIT_COUNTER2_PORT = 0x42;
    static constexpr uint16_t PIT_COMMAND_PORT = 0x43;
    static constexpr uint16_t SYSTEM_CONTROL_PORT = 0x61;

    explicit PcSpeaker(SoundEventSink& sink) : m_sink(sink) {}

    void out(uint16_t port, uint8_t value, int64_t now_ns);
    uint8_t in(uint16_t port, int64_t now_ns);

    // The square wave's frequency as programmed (0 while the speaker is off).
    double frequency_hz() const;
    bool sounding() const { return (m_port61 & 0x03) == 0x03; }

private:
    void post(int64_t now_ns, bool reloaded);
    bool output_high(int64_t now_ns) const;

    SoundEventSink& m_sink;
    uint32_t m_count = 65536;
    uint8_t m_mode = 3;
    uint8_t m_access = 3;
    bool m_high_byte_next = false;
    uint8_t m_low_byte = 0;
    uint8_t m_port61 = 0;
    bool m_refresh = false;
    int64_t m_origin_ns = 0;
};

}  // namespace pc
