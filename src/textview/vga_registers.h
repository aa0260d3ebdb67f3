// The VGA's indexed registers as a DOS program reaches them, through their ports: the
// attribute controller (its index/data flip-flop reset by reading input status 1, the display
// kept on while indexing) and the sequencer.
#pragma once
#include <cstdint>

namespace pc {
class Machine;
}

namespace qm {

uint8_t attribute_read(pc::Machine& machine, uint8_t index);
void attribute_write(pc::Machine& machine, uint8_t index, uint8_t value);
void sequencer_write(pc::Machine& machine, uint8_t index, uint8_t value);

}  // namespace qm
