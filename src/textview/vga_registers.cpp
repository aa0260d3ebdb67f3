#include "textview/vga_registers.h"

#include "pc/machine.h"

namespace qm {
namespace {

constexpr uint16_t ATTRIBUTE = 0x3c0;
constexpr uint16_t ATTRIBUTE_READ = 0x3c1;
constexpr uint16_t INPUT_STATUS_1 = 0x3da;
constexpr uint16_t SEQUENCER_INDEX = 0x3c4;
constexpr uint16_t SEQUENCER_DATA = 0x3c5;
constexpr uint16_t CRTC_INDEX = 0x3d4;
constexpr uint16_t CRTC_DATA = 0x3d5;
constexpr uint8_t CRTC_START_HIGH = 0x0c;
constexpr uint8_t CRTC_START_LOW = 0x0d;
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

void sequencer_set_bits(pc::Machine& machine, uint8_t index, uint8_t bits)
{
    machine.out(SEQUENCER_INDEX, index);
    machine.out(SEQUENCER_DATA, static_cast<uint8_t>(machine.in(SEQUENCER_DATA) | bits));
}

uint8_t crtc_read(pc::Machine& machine, uint8_t index)
{
    machine.out(CRTC_INDEX, index);
    return machine.in(CRTC_DATA);
}

void crtc_write(pc::Machine& machine, uint8_t index, uint8_t value)
{
    machine.out(CRTC_INDEX, index);
    machine.out(CRTC_DATA, value);
}

void set_start_address(pc::Machine& machine, uint16_t cell)
{
    crtc_write(machine, CRTC_START_HIGH, static_cast<uint8_t>(cell >> 8));
    crtc_write(machine, CRTC_START_LOW, static_cast<uint8_t>(cell & 0xff));
}

}  // namespace qm
