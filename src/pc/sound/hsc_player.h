// Our player for HSC-Tracker modules: the timer-interrupt routine that walks the order list and
// the patterns and programs an OPL2 through its register-write interface.
//
// Module layout (all sizes in bytes):
//     0     128 x 12  instruments, each the register values of one voice:
//                       0 carrier 20h  1 modulator 20h  (tremolo, vibrato, sustain, KSR, multiple)
//                       2 carrier 40h  3 modulator 40h  (key scale level, total level)
//                       4 carrier 60h  5 modulator 60h  (attack, decay)
//                       6 carrier 80h  7 modulator 80h  (sustain level, release)
//                       8 channel C0h  (feedback, connection)
//                       9 carrier E0h 10 modulator E0h  (waveform)
//                      11 fine tune    (high nibble, signed, added to the F-number)
//  1536     51         order list: a pattern number; 80h-B1h jump to order (n & 7Fh);
//                      FFh (and anything from B2h up) ends the song, which then starts over
//  1587     n x 1152   patterns: 64 rows x 9 channels x (note byte, effect byte)
//
// Note byte: 0 no note; 1-126 a note (b = octave * 12 + semitone, C-0 = 0); 127 pause;
// bit 7 set: instrument change, the effect byte holds the instrument number.
// Effect byte, by high nibble:
//     0  01 pattern break, 03 fade in, 05 rhythm (6-voice) mode, 06 melodic (9-voice) mode
//     1  slide up by n           2  slide down by n            (F-number steps, once a row)
//     5  percussion instrument (the format reserves it; nothing to do)
//     6  feedback n              A  carrier volume             B  modulator volume
//     C  instrument volume       D  position jump to order n   F  speed n
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/sound/opl_writer.h"

namespace pc {

class HscPlayer {
public:
    static constexpr size_t INSTRUMENT_BYTES = 12;
    static constexpr size_t INSTRUMENT_COUNT = 128;
    static constexpr size_t ORDER_OFFSET = INSTRUMENT_COUNT * INSTRUMENT_BYTES;
    static constexpr size_t ORDER_LENGTH = 51;
    static constexpr size_t PATTERN_OFFSET = ORDER_OFFSET + ORDER_LENGTH;
    static constexpr int ROWS = 64;
    static constexpr int CHANNELS = 9;
    static constexpr size_t PATTERN_BYTES = ROWS * CHANNELS * 2;
    static constexpr size_t MAX_PATTERNS = 50;
    static constexpr int INITIAL_SPEED = 1;  // a row every speed + 1 ticks
    // The fade out takes this many timer ticks (1.3 s): well inside the 130 frames of the
    // screen's own fade, so the music is gone by the time the screen is black.
    static constexpr int FADE_TICKS = 24;
    static constexpr int MAX_ATTENUATION = 63;

    explicit HscPlayer(OplWriter& opl) : m_opl(opl) {}

    // Starts `module` from its first order; a tune already playing is stopped first. The bytes
    // are read in place and must outlive the playback. A module shorter than its order list
    // plays silence.
    void start(std::span<const uint8_t> module);
    // The volume falls on the following ticks; at silence the player stops by itself.
    void fade();
    // Keys every voice off and turns every level down; harmless when nothing plays.
    void stop();
    // One timer tick (interrupt 1Ch, 18.2 Hz).
    void tick();

    bool playing() const { return m_playing; }
    int order_position() const { return m_order; }
    int row() const { return m_row; }
    int speed() const { return m_speed; }
    int attenuation() const { return m_attenuation; }
    bool rhythm_mode() const { return m_rhythm; }

private:
    struct Channel {
        int instrument = -1;
        int fnum = 0;
        int block = 0;
        bool key_on = false;
        uint8_t carrier_level = 0;    // register 40h value before the fade: KSL and TL
        uint8_t modulator_level = 0;
        bool additive = false;
    };

    const uint8_t* instrument(int number) const;
    int pattern_for_order();
    void play_row();
    void next_row();
    void set_instrument(int channel, int number);
    void play_note(int channel, int note);
    void key_off(int channel);
    void apply_effect(int channel, uint8_t effect);
    void slide(int channel, int amount);
    void write_frequency(int channel);
    void write_levels(int channel);
    void write_all_levels();
    void set_rhythm(bool on);
    void write_drums();
    void silence();

    OplWriter& m_opl;
    std::span<const uint8_t> m_module;
    size_t m_patterns = 0;
    bool m_playing = false;
    int m_order = 0;
    int m_row = 0;
    int m_speed = INITIAL_SPEED;
    int m_countdown = 1;
    int m_jump_order = -1;       // set by a pattern break or a position jump for the next row
    int m_attenuation = 0;       // added to every audible operator's total level
    int m_fade_step = 0;         // +1 fading out, -1 fading in, 0 steady
    int m_fade_tick = 0;         // 0 full volume .. FADE_TICKS silent
    bool m_rhythm = false;
    uint8_t m_drums = 0;         // key bits of register BDh
    std::array<Channel, CHANNELS> m_channels{};
};

}  // namespace pc
