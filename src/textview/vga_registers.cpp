#include "textview/vga_registers.h"

#include "pc/machine.h"

namespace qm {
namespace {

constexpr uint16_t ATTRIBUTE = 0x3c0;
constexpr uint16_t ATTRIBUTE_READ = 0x3c1;
constexpr uint16_t INPUT_STATUS_1 = 0x3da;
constexpr uint16_t SEQUENCER_INDEX = 0x3c4;
constexpr uint16_t SEQUENCER_DATA = 0x3c5;
constexpr uint8_t PALETTE_ADDRESS_SOURCE = 0x20;  // keeps the display on while indexing

}  // namespace

uint8_t attribute_read(pc::Machine& machine, uint8_t index)
{
    machine.in(INPUT_STATUS_1);
    machine.out(ATTRIBUTE, static_cast<uint8_t>(index | PALETTE_ADDRESS_SOURCE));
    const uint8_t value = machine.in(ATTRIBUTE_READ);
    machine.in(INPUT_STATUS_1);
    return value;
}

void attribute_write(pc::Machine& machine, uint8_t index, uint8_t value)
{
    machine.in(INPUT_STATUS_1);
    machine.out(ATTRIBUTE, static_cast<uint8_t>(index | PALETTE_ADDRESS_SOURCE));
    machine.out(ATTRIBUTE, value);
}

void sequencer_write(pc::Machine& machine, uint8_t index, uint8_t value)
{
    machine.out(SEQUENCER_INDEX, index);
    machine.out(SEQUENCER_DATA, value);
}

}  // namespace qm
