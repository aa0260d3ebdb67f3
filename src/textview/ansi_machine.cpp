// Where the emulator meets the machine: its virtual screen is the colour text memory, and BEL
// sounds on the PC speaker.
#include "pc/machine.h"
#include "textview/ansi.h"

namespace qm {
namespace {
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
    machine.beep(BELL_HZ, BELL_MS);
}

}  // namespace qm
