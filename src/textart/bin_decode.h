// BIN: a raw copy of colour text memory, character/attribute pairs with no header. The width
// comes from SAUCE (binary text keeps half the width in its file type; character data keeps
// it in TInfo1); without one the picture is 160 columns wide, the scene's usual BIN width.
#pragma once
#include <span>

#include "textart/text_art.h"

namespace qm {

constexpr int BIN_DEFAULT_COLUMNS = 160;

TextArtResult decode_bin(std::span<const uint8_t> file);

}  // namespace qm
