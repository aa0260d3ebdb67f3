#include "pc/sound/opl_port.h"

namespace pc {

namespace {
constexpr uint8_t REG_TIMER1 = 0x02;
constexpr uint8_t REG_TIMER2 = 0x03;
constexpr uint8_t REG_TIMER_CONTROL = 0x04;
constexpr uint8_t STATUS_IDLE = 0x06;
constexpr uint8_t STATUS_IRQ = 0x80;
constexpr uint8_t STATUS_TIMER1 = 0x40;
constexpr uint8_t STATUS_TIMER2 = 0x20;
}  // namespace

void OplPort::update(Timer& timer, int64_t now_ns)
{
    if (!timer.running || timer.masked || timer.expired)
        return;
    const int64_t period_ns = (256 - timer.count) * timer.unit_ns;
    if (now_ns - timer.started_ns >= period_ns)
        timer.expired = true;
}

void OplPort::write_timer_control(uint8_t value, int64_t now_ns)
{
    if (value & 0x80) {
        m_timer1.expired = false;
        m_timer2.expired = false;
        return;
    }
    Timer* timers[2] = {&m_timer1, &m_timer2};
    for (int i = 0; i < 2; ++i) {
        Timer& t = *timers[i];
        update(t, now_ns);
        t.masked = value & (i == 0 ? 0x40 : 0x20);
        const bool start = value & (1 << i);
        if (start && !t.running)
            t.started_ns = now_ns;
        t.running = start;
    }
}

void OplPort::out(uint16_t port, uint8_t value, int64_t now_ns)
{
    if (port == ADDRESS_PORT) {
        m_address = value;
        return;
    }
    if (port != DATA_PORT)
        return;
    switch (m_address) {
    case REG_TIMER1: m_timer1.count = value; break;
    case REG_TIMER2: m_timer2.count = value; break;
    case REG_TIMER_CONTROL: write_timer_control(value, now_ns); break;
    default: break;
    }
    m_chip.write_register(m_address, value);
}

uint8_t OplPort::in(uint16_t port, int64_t now_ns)
{
    if (port != STATUS_PORT)
        return 0xff;
    update(m_timer1, now_ns);
    update(m_timer2, now_ns);
    uint8_t status = STATUS_IDLE;
    if (m_timer1.expired)
        status |= STATUS_TIMER1 | STATUS_IRQ;
    if (m_timer2.expired)
        status |= STATUS_TIMER2 | STATUS_IRQ;
    return status;
}

}  // namespace pc
