// BIOS video mode 13h: 320 x 200 in 256 colours, one byte a pixel, linear from A000h:0000
// (the start of Vga::graphics_memory), 70 Hz. The mode set loads the default 256-colour
// palette into the DAC and clears the memory unless bit 7 of the mode number asks to keep it.
#pragma once
#include <cstdint>

namespace pc {

class Machine;

constexpr int MODE13_WIDTH = 320;
constexpr int MODE13_HEIGHT = 200;

// Registers the mode with the video BIOS (interrupt 10h, AH=00h, AL=13h).
void install_mode13(Machine& machine);

// Loads the 256 entries of `rgb` (6-bit values) into the DAC through its ports, as the BIOS
// does at a mode set.
void load_dac_through_ports(Machine& machine, const uint8_t* rgb);

}  // namespace pc
