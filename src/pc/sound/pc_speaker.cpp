#include "pc/sound/pc_speaker.h"

#include <algorithm>

#include "pc/clock.h"

namespace pc {

namespace {
constexpr uint8_t PORT61_WRITABLE = 0x0f;
constexpr uint8_t PORT61_REFRESH = 0x10;
constexpr uint8_t PORT61_OUT2 = 0x20;
constexpr uint8_t ACCESS_LOW = 1;
constexpr uint8_t ACCESS_HIGH = 2;
constexpr uint8_t SELECT_COUNTER2 = 2;
}  // namespace

void PcSpeaker::post(int64_t now_ns, bool reloaded)
{
    SoundEvent event;
    event.time_ns = now_ns;
    event.kind = SoundEventKind::speaker;
    event.speaker = {m_count, m_mode, m_port61, reloaded};
    m_sink.post(event);
}

void PcSpeaker::out(uint16_t port, uint8_t value, int64_t now_ns)
{
    if (port == PIT_COMMAND_PORT) {
        // Counters 0 and 1 belong to the system timer and the memory refresh, which the
        // machine keeps fixed; a latch command (access 00) has nothing to latch for us.
        if ((value >> 6) != SELECT_COUNTER2 || ((value >> 4) & 3) == 0)
            return;
        m_access = (value >> 4) & 3;
        m_mode = (value >> 1) & 7;
        if (m_mode > 5)
            m_mode -= 4;  // modes 6 and 7 are 2 and 3
        m_high_byte_next = m_access == ACCESS_HIGH;
        return;
    }
    if (port == PIT_COUNTER2_PORT) {
        uint32_t count = m_count & 0xffff;
        if (m_access == ACCESS_LOW) {
            count = value;
        } else if (m_access == ACCESS_HIGH) {
            count = static_cast<uint32_t>(value) << 8;
        } else if (!m_high_byte_next) {
            m_low_byte = value;
            m_high_byte_next = true;
            return;
        } else {
            count = m_low_byte | static_cast<uint32_t>(value) << 8;
            m_high_byte_next = false;
        }
        m_count = count == 0 ? 65536 : count;
        m_origin_ns = now_ns;
        post(now_ns, true);
        return;
    }
    if (port == SYSTEM_CONTROL_PORT) {
        const uint8_t before = m_port61;
        m_port61 = value & PORT61_WRITABLE;
        if (!(before & 0x01) && (m_port61 & 0x01))
            m_origin_ns = now_ns;
        if ((before ^ m_port61) & 0x03)
            post(now_ns, false);
    }
}

bool PcSpeaker::output_high(int64_t now_ns) const
{
    if (!(m_port61 & 0x01) || m_mode != 3)
        return true;
    const int64_t clocks = scale_floor(now_ns - m_origin_ns, PIT_HZ, NS_PER_SECOND);
    return clocks % m_count < (m_count + 1) / 2;
}

uint8_t PcSpeaker::in(uint16_t port, int64_t now_ns)
{
    if (port == SYSTEM_CONTROL_PORT) {
        m_refresh = !m_refresh;
        return static_cast<uint8_t>(m_port61 | (m_refresh ? PORT61_REFRESH : 0) |
                                    (output_high(now_ns) ? PORT61_OUT2 : 0));
    }
    if (port == PIT_COUNTER2_PORT)
        return 0;  // nothing reads the counter back
    return 0xff;
}

double PcSpeaker::frequency_hz() const
{
    return sounding() ? double(PIT_HZ) / m_count : 0.0;
}

}  // namespace pc
