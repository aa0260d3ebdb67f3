#include "pc/sound/hsc_player.h"

#include <algorithm>

namespace pc {

namespace {

constexpr uint8_t REG_TEST = 0x01;
constexpr uint8_t REG_CSM_NOTE_SELECT = 0x08;
constexpr uint8_t REG_CHARACTER = 0x20;
constexpr uint8_t REG_LEVEL = 0x40;
constexpr uint8_t REG_ATTACK_DECAY = 0x60;
constexpr uint8_t REG_SUSTAIN_RELEASE = 0x80;
constexpr uint8_t REG_FNUM_LOW = 0xa0;
constexpr uint8_t REG_KEY_BLOCK_FNUM = 0xb0;
constexpr uint8_t REG_RHYTHM = 0xbd;
constexpr uint8_t REG_FEEDBACK_CONNECTION = 0xc0;
constexpr uint8_t REG_WAVEFORM = 0xe0;

constexpr uint8_t WAVEFORM_SELECT_ENABLE = 0x20;
constexpr uint8_t NOTE_SELECT = 0x40;
constexpr uint8_t KEY_ON = 0x20;
constexpr uint8_t RHYTHM_ON = 0x20;

// Offset of each channel's modulator among the operator registers; its carrier is 3 higher.
constexpr uint8_t OPERATOR_OFFSET[HscPlayer::CHANNELS] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

// F-numbers of the semitones of one block. Note byte b sounds b semitones above C of octave
// 0 (A-4 is byte 57, 438 Hz at block 4); b - 1 counts from C#, so the table starts there and
// a C is the top of the block below.
constexpr int NOTE_FNUM[12] = {363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647, 686};

constexpr uint8_t NOTE_PAUSE = 0x7f;
constexpr uint8_t NOTE_INSTRUMENT = 0x80;
constexpr int MAX_FNUM = 1023;
constexpr int MAX_BLOCK = 7;

// Rhythm mode: which BDh key bits a note on channels 6, 7 and 8 strikes. Channel 7 carries the
// hi-hat (modulator) and the snare (carrier), channel 8 the tom (modulator) and the cymbal.
constexpr uint8_t DRUM_BITS[3] = {0x10, 0x08 | 0x01, 0x04 | 0x02};
constexpr int FIRST_DRUM_CHANNEL = 6;

// The tracker stores the key scale level with its low bit doubled into the high one.
uint8_t level_from_module(uint8_t stored)
{
    return static_cast<uint8_t>(stored ^ ((stored & 0x40) << 1));
}

}  // namespace

const uint8_t* HscPlayer::instrument(int number) const
{
    return m_module.data() + static_cast<size_t>(number) * INSTRUMENT_BYTES;
}

void HscPlayer::start(std::span<const uint8_t> module)
{
    stop();
    m_module = module;
    m_patterns = 0;
    if (module.size() >= PATTERN_OFFSET)
        m_patterns = std::min(MAX_PATTERNS, (module.size() - PATTERN_OFFSET) / PATTERN_BYTES);
    m_order = 0;
    m_row = 0;
    m_speed = INITIAL_SPEED;
    m_countdown = 1;
    m_jump_order = -1;
    m_attenuation = 0;
    m_fade_step = 0;
    m_fade_tick = 0;
    m_rhythm = false;
    m_drums = 0;
    m_channels = {};
    m_opl.write_register(REG_TEST, WAVEFORM_SELECT_ENABLE);
    m_opl.write_register(REG_CSM_NOTE_SELECT, NOTE_SELECT);
    m_opl.write_register(REG_RHYTHM, 0);
    // A module too short for its order list has nothing to play; it stays silent.
    m_playing = module.size() >= PATTERN_OFFSET;
}

void HscPlayer::fade()
{
    if (m_playing)
        m_fade_step = 1;
}

void HscPlayer::stop()
{
    if (!m_playing)
        return;
    silence();
    m_playing = false;
}

void HscPlayer::silence()
{
    for (int ch = 0; ch < CHANNELS; ++ch) {
        Channel& c = m_channels[ch];
        c.key_on = false;
        write_frequency(ch);
        const uint8_t op = OPERATOR_OFFSET[ch];
        for (uint8_t slot : {op, static_cast<uint8_t>(op + 3)}) {
            m_opl.write_register(static_cast<uint8_t>(REG_LEVEL + slot), 0x3f);
            m_opl.write_register(static_cast<uint8_t>(REG_SUSTAIN_RELEASE + slot), 0x0f);
        }
        c.instrument = -1;
    }
    m_drums = 0;
    m_rhythm = false;
    m_opl.write_register(REG_RHYTHM, 0);
}

void HscPlayer::tick()
{
    if (!m_playing)
        return;
    if (m_fade_step != 0) {
        m_fade_tick = std::clamp(m_fade_tick + m_fade_step, 0, FADE_TICKS);
        // Linear in decibels: the total level counts 0.75 dB steps.
        m_attenuation = (MAX_ATTENUATION * m_fade_tick + FADE_TICKS - 1) / FADE_TICKS;
        if (m_fade_step > 0 && m_fade_tick == FADE_TICKS) {
            stop();
            return;
        }
        if (m_fade_step < 0 && m_fade_tick == 0)
            m_fade_step = 0;
        write_all_levels();
    }
    if (--m_countdown > 0)
        return;
    play_row();
    // A speed set on this row already times the next one.
    m_countdown = m_speed + 1;
    next_row();
}

int HscPlayer::pattern_for_order()
{
    // Follow jumps and end markers; a list of nothing but jumps must not hang the interrupt.
    for (size_t guard = 0; guard <= ORDER_LENGTH; ++guard) {
        if (m_order < 0 || m_order >= static_cast<int>(ORDER_LENGTH))
            m_order = 0;
        const uint8_t entry = m_module[ORDER_OFFSET + static_cast<size_t>(m_order)];
        if (entry < NOTE_INSTRUMENT)
            return entry;
        if (entry < 0xb2)
            m_order = entry & 0x7f;
        else
            m_order = 0;
    }
    return -1;
}

void HscPlayer::play_row()
{
    const int pattern = pattern_for_order();
    // A pattern number past the module's patterns plays as empty rows.
    if (pattern < 0 || static_cast<size_t>(pattern) >= m_patterns)
        return;
    const size_t row_offset = PATTERN_OFFSET + static_cast<size_t>(pattern) * PATTERN_BYTES +
                              static_cast<size_t>(m_row) * CHANNELS * 2;
    for (int ch = 0; ch < CHANNELS; ++ch) {
        const uint8_t note = m_module[row_offset + static_cast<size_t>(ch) * 2];
        const uint8_t effect = m_module[row_offset + static_cast<size_t>(ch) * 2 + 1];
        if (note & NOTE_INSTRUMENT) {
            set_instrument(ch, effect & 0x7f);
            continue;
        }
        // The effect comes first: a volume set on the row of a note is heard from its start.
        apply_effect(ch, effect);
        if (note == NOTE_PAUSE)
            key_off(ch);
        else if (note != 0)
            play_note(ch, note - 1);
    }
}

void HscPlayer::next_row()
{
    if (m_jump_order >= 0) {
        m_order = m_jump_order;
        m_jump_order = -1;
        m_row = 0;
        return;
    }
    if (++m_row >= ROWS) {
        m_row = 0;
        ++m_order;
    }
}

void HscPlayer::set_instrument(int channel, int number)
{
    Channel& c = m_channels[channel];
    key_off(channel);
    c.instrument = number;
    const uint8_t* ins = instrument(number);
    const uint8_t op = OPERATOR_OFFSET[channel];
    const uint8_t car = static_cast<uint8_t>(op + 3);
    m_opl.write_register(static_cast<uint8_t>(REG_CHARACTER + car), ins[0]);
    m_opl.write_register(static_cast<uint8_t>(REG_CHARACTER + op), ins[1]);
    m_opl.write_register(static_cast<uint8_t>(REG_ATTACK_DECAY + car), ins[4]);
    m_opl.write_register(static_cast<uint8_t>(REG_ATTACK_DECAY + op), ins[5]);
    m_opl.write_register(static_cast<uint8_t>(REG_SUSTAIN_RELEASE + car), ins[6]);
    m_opl.write_register(static_cast<uint8_t>(REG_SUSTAIN_RELEASE + op), ins[7]);
    m_opl.write_register(static_cast<uint8_t>(REG_FEEDBACK_CONNECTION + channel), ins[8]);
    m_opl.write_register(static_cast<uint8_t>(REG_WAVEFORM + car), ins[9]);
    m_opl.write_register(static_cast<uint8_t>(REG_WAVEFORM + op), ins[10]);
    c.carrier_level = level_from_module(ins[2]);
    c.modulator_level = level_from_module(ins[3]);
    c.additive = ins[8] & 0x01;
    write_levels(channel);
}

void HscPlayer::play_note(int channel, int note)
{
    Channel& c = m_channels[channel];
    const int fine_tune = c.instrument >= 0 ? static_cast<int8_t>(instrument(c.instrument)[11]) >> 4 : 0;
    key_off(channel);
    c.fnum = std::clamp(NOTE_FNUM[note % 12] + fine_tune, 0, MAX_FNUM);
    c.block = std::min(note / 12, MAX_BLOCK);
    if (m_rhythm && channel >= FIRST_DRUM_CHANNEL) {
        write_frequency(channel);
        m_drums |= DRUM_BITS[channel - FIRST_DRUM_CHANNEL];
        write_drums();
        return;
    }
    c.key_on = true;
    write_frequency(channel);
}

void HscPlayer::key_off(int channel)
{
    Channel& c = m_channels[channel];
    if (m_rhythm && channel >= FIRST_DRUM_CHANNEL) {
        const uint8_t bits = DRUM_BITS[channel - FIRST_DRUM_CHANNEL];
        if (m_drums & bits) {
            m_drums &= static_cast<uint8_t>(~bits);
            write_drums();
        }
        return;
    }
    if (!c.key_on)
        return;
    c.key_on = false;
    write_frequency(channel);
}

void HscPlayer::apply_effect(int channel, uint8_t effect)
{
    Channel& c = m_channels[channel];
    const int n = effect & 0x0f;
    switch (effect >> 4) {
    case 0x0:
        if (n == 0x1)
            m_jump_order = m_order + 1;
        else if (n == 0x3 && m_fade_step == 0) {
            m_fade_tick = FADE_TICKS;
            m_attenuation = MAX_ATTENUATION;
            m_fade_step = -1;
            write_all_levels();
        } else if (n == 0x5)
            set_rhythm(true);
        else if (n == 0x6)
            set_rhythm(false);
        break;
    case 0x1: slide(channel, n); break;
    case 0x2: slide(channel, -n); break;
    case 0x6:
        if (c.instrument >= 0) {
            const uint8_t value = static_cast<uint8_t>((instrument(c.instrument)[8] & 0x01) | ((n & 0x07) << 1));
            m_opl.write_register(static_cast<uint8_t>(REG_FEEDBACK_CONNECTION + channel), value);
        }
        break;
    case 0xa:
        c.carrier_level = static_cast<uint8_t>((c.carrier_level & 0xc0) | (n << 2));
        write_levels(channel);
        break;
    case 0xb:
        c.modulator_level = static_cast<uint8_t>((c.modulator_level & 0xc0) | (n << 2));
        write_levels(channel);
        break;
    case 0xc:
        c.carrier_level = static_cast<uint8_t>((c.carrier_level & 0xc0) | (n << 2));
        c.modulator_level = static_cast<uint8_t>((c.modulator_level & 0xc0) | (n << 2));
        write_levels(channel);
        break;
    case 0xd: m_jump_order = n; break;
    case 0xf: m_speed = n; break;
    default: break;  // 3, 4, 5, 7, 8, 9, E: nothing in this format
    }
}

void HscPlayer::slide(int channel, int amount)
{
    Channel& c = m_channels[channel];
    c.fnum = std::clamp(c.fnum + amount, 0, MAX_FNUM);
    write_frequency(channel);
}

void HscPlayer::write_frequency(int channel)
{
    const Channel& c = m_channels[channel];
    const auto ch = static_cast<uint8_t>(channel);
    m_opl.write_register(static_cast<uint8_t>(REG_FNUM_LOW + ch), static_cast<uint8_t>(c.fnum & 0xff));
    m_opl.write_register(static_cast<uint8_t>(REG_KEY_BLOCK_FNUM + ch),
                         static_cast<uint8_t>((c.key_on ? KEY_ON : 0) | (c.block << 2) | (c.fnum >> 8)));
}

void HscPlayer::write_levels(int channel)
{
    const Channel& c = m_channels[channel];
    const auto attenuate = [this](uint8_t level) {
        const int total = std::min(MAX_ATTENUATION, (level & 0x3f) + m_attenuation);
        return static_cast<uint8_t>((level & 0xc0) | total);
    };
    const uint8_t op = OPERATOR_OFFSET[channel];
    m_opl.write_register(static_cast<uint8_t>(REG_LEVEL + op + 3), attenuate(c.carrier_level));
    // In FM mode the modulator's level shapes the timbre, not the loudness: it keeps its level.
    m_opl.write_register(static_cast<uint8_t>(REG_LEVEL + op),
                         c.additive ? attenuate(c.modulator_level) : c.modulator_level);
}

void HscPlayer::write_all_levels()
{
    for (int ch = 0; ch < CHANNELS; ++ch)
        if (m_channels[ch].instrument >= 0)
            write_levels(ch);
}

void HscPlayer::set_rhythm(bool on)
{
    if (m_rhythm == on)
        return;
    m_rhythm = on;
    m_drums = 0;
    write_drums();
}

void HscPlayer::write_drums()
{
    m_opl.write_register(REG_RHYTHM, static_cast<uint8_t>((m_rhythm ? RHYTHM_ON : 0) | m_drums));
}

}  // namespace pc
