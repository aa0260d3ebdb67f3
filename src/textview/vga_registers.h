// The VGA's indexed registers as a DOS program reaches them, through their ports: the
// attribute controller (its index/data flip-flop reset by reading input status 1, the display
// kept on while indexing), the sequencer and the CRT controller.
#pragma once
#include <cstdint>

namespace pc {
class Machine;
}

namespace qm {

uint8_t attribute_read(pc::Machine& machine, uint8_t index);
void attribute_write(pc::Machine& machine, uint8_t index, uint8_t value);
void sequencer_write(pc::Machine& machine, uint8_t index, uint8_t value);
// Sets `bits` in a sequencer register, the others as they are (index, read, write).
void sequencer_set_bits(pc::Machine& machine, uint8_t index, uint8_t bits);
uint8_t crtc_read(pc::Machine& machine, uint8_t index);
void crtc_write(pc::Machine& machine, uint8_t index, uint8_t value);
// The start address (CRTC 0Ch high, 0Dh low), in character cells: where the display begins.
void set_start_address(pc::Machine& machine, uint16_t cell);

}  // namespace qm
