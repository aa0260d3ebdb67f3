// Where the emulator meets the machine: its virtual screen is the colour text memory, and BEL
// sounds on the PC speaker.
#include "pc/machine.h"
#include "textview/ansi.h"

namespace qm {
namespace {

//  43h  PIT mode/command   10-------- channel 2
//                          --11------ low byte, then high byte
//                          ----011--- mode 3, square wave
//  42h  PIT channel 2 data (the speaker's counter)
//  61h  system control port B   ------1- speaker data on
//                               -------1 timer 2 gate on
constexpr uint16_t PIT_COMMAND = 0x43;
constexpr uint16_t PIT_CHANNEL2 = 0x42;
constexpr uint16_t PORT_B = 0x61;
constexpr uint8_t PIT_CHANNEL2_SQUARE_WAVE = 0xb6;
constexpr uint8_t SPEAKER_BITS = 0x03;
constexpr int PIT_HZ = 1193182;

constexpr int BELL_HZ = 2000;
constexpr int BELL_MS = 75;

}  // namespace

void ansi_init(AnsiState& state, pc::Machine& machine)
{
    state = AnsiState{};
    state.screen = std::span<uint8_t>(machine.vga().text);
    state.bell = [&machine] { ansi_bell(machine); };
}

void ansi_bell(pc::Machine& machine)
{
    const auto divisor = static_cast<uint16_t>(PIT_HZ / BELL_HZ);
    machine.out(PIT_COMMAND, PIT_CHANNEL2_SQUARE_WAVE);
    machine.out(PIT_CHANNEL2, static_cast<uint8_t>(divisor & 0xff));
    machine.out(PIT_CHANNEL2, static_cast<uint8_t>(divisor >> 8));
    const uint8_t port_b = machine.in(PORT_B);
    machine.out(PORT_B, static_cast<uint8_t>(port_b | SPEAKER_BITS));
    machine.delay_ms(BELL_MS);
    machine.out(PORT_B, static_cast<uint8_t>(port_b & ~SPEAKER_BITS));
}

}  // namespace qm
