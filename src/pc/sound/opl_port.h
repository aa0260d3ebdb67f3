// The AdLib's port pair as the program sees it: an address latch at 388h, a data port at 389h,
// and a status register that reads as an idle OPL2 does, timers included, so that the usual
// "write the timers, wait, read the status" detection finds a card.
#pragma once
#include <cstdint>

#include "pc/sound/opl_writer.h"

namespace pc {

//  388h write  address latch       register number for the next data write
//  388h read   status              x------- IRQ: an unmasked timer flag is set
//                                  -x------ timer 1 expired
//                                  --x----- timer 2 expired
//                                  -----xx- always set on an OPL2 (reads 06h when idle)
//  389h write  data                into the latched register
//
//  register 02h  timer 1 count     ticks of 80 us, counting up from the value to 256
//  register 03h  timer 2 count     ticks of 320 us
//  register 04h  timer control     x------- reset both flags (the other bits are ignored)
//                                  -x------ mask timer 1
//                                  --x----- mask timer 2
//                                  ------x- start timer 2
//                                  -------x start timer 1
class OplPort {
public:
    static constexpr uint16_t ADDRESS_PORT = 0x388;
    static constexpr uint16_t STATUS_PORT = 0x388;
    static constexpr uint16_t DATA_PORT = 0x389;

    // Register writes other than the latch go on to `chip` (the chip, or a queue to it).
    explicit OplPort(OplWriter& chip) : m_chip(chip) {}

    // `now_ns` is the machine's clock; the timers run on it.
    void out(uint16_t port, uint8_t value, int64_t now_ns);
    uint8_t in(uint16_t port, int64_t now_ns);
    uint8_t latched_register() const { return m_address; }

private:
    struct Timer {
        int64_t unit_ns = 0;
        uint8_t count = 0;
        bool running = false;
        bool masked = false;
        bool expired = false;
        int64_t started_ns = 0;
    };

    void write_timer_control(uint8_t value, int64_t now_ns);
    static void update(Timer& timer, int64_t now_ns);

    OplWriter& m_chip;
    uint8_t m_address = 0;
    Timer m_timer1{80'000};
    Timer m_timer2{320'000};
};

}  // namespace pc
