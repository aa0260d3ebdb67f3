// TND (TundraDraw): a 9-byte header, then characters drawn left to right 80 columns wide with
// commands that move the cursor or set a 24-bit foreground or background colour. The VGA
// shows 16 colours: each picture's colours, cut to the DAC's six bits, take palette entries
// in the order the picture first draws with them; past 16 a colour takes the nearest entry.
#pragma once
#include <span>

#include "textart/text_art.h"

namespace qm {

constexpr size_t TUNDRA_HEADER_BYTES = 9;
constexpr int TUNDRA_COLUMNS = 80;
// The most rows a position command may reach; a picture past it is cut there.
constexpr uint32_t TUNDRA_MAX_ROWS = TEXTART_MAX_CELLS / TUNDRA_COLUMNS;

TextArtResult decode_tundra(std::span<const uint8_t> file);

}  // namespace qm
