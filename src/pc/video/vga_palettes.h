// The colour tables a VGA BIOS loads at a mode set.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

// The 64 colours of the EGA (bits 5-0: r g b R G B, secondary at one third, primary at two
// thirds), loaded into DAC entries 0-63 for the 16-colour and text modes.
const std::array<uint8_t, 64 * 3>& ega_dac_palette();

// The default 256-colour palette of mode 13h: the 16 EGA colours, 16 greys, 216 colours of a
// hue wheel in three saturations and three intensities, and 8 black.
const std::array<uint8_t, 256 * 3>& vga_default_palette();

// The attribute controller's palette registers for text and 16-colour modes.
constexpr std::array<uint8_t, 16> EGA_ATTRIBUTE_PALETTE = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f};

}  // namespace pc
