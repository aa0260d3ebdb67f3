// ADF (Artworx): a version byte, the VGA's whole 64-colour palette, an 8 x 16 font of 256
// glyphs, then character/attribute pairs 80 columns wide, shown in non-blink colours.
#pragma once
#include <span>

#include "textart/text_art.h"

namespace qm {

constexpr int ADF_COLUMNS = 80;
constexpr size_t ADF_PALETTE_BYTES = 64 * 3;
constexpr int ADF_FONT_HEIGHT = 16;
constexpr size_t ADF_FONT_BYTES = 256 * ADF_FONT_HEIGHT;
constexpr size_t ADF_IMAGE_OFFSET = 1 + ADF_PALETTE_BYTES + ADF_FONT_BYTES;

// The DAC entries that the attribute controller's power-on palette gives the 16 text
// colours; an ADF palette is a whole DAC of which these 16 show.
constexpr std::array<uint8_t, 16> EGA_DEFAULT_DAC_INDEX = {0,  1,  2,  3,  4,  5,  20, 7,
                                                           56, 57, 58, 59, 60, 61, 62, 63};

TextArtResult decode_adf(std::span<const uint8_t> file);

}  // namespace qm
