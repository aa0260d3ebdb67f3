// XBIN: a BIN with its own header (size, font height, flags), an optional palette of 16
// six-bit colours, an optional font of 256 or 512 glyphs, and image data stored raw or
// compressed row by row.
#pragma once
#include <span>

#include "textart/text_art.h"

namespace qm {

constexpr size_t XBIN_HEADER_BYTES = 11;

// Flags: ---5icfp  p palette, f font, c compressed, i non-blink, 5 512-glyph font.
constexpr uint8_t XBIN_FLAG_PALETTE = 0x01;
constexpr uint8_t XBIN_FLAG_FONT = 0x02;
constexpr uint8_t XBIN_FLAG_COMPRESSED = 0x04;
constexpr uint8_t XBIN_FLAG_NON_BLINK = 0x08;
constexpr uint8_t XBIN_FLAG_512_GLYPHS = 0x10;

TextArtResult decode_xbin(std::span<const uint8_t> file);

// XBIN compression: a counter byte of type (bits 7-6) and count less one (bits 5-0), then
//   00 count pairs; 01 one character, count attributes; 10 one attribute, count characters;
//   11 one pair repeated count times.
// Writes into `cells` (pairs) until it is full or `data` ends; returns the bytes of `data`
// used and sets `cells_written`. Runs carry on into the next row where a file lets them.
size_t xbin_uncompress(std::span<const uint8_t> data, std::span<uint8_t> cells, size_t& cells_written);

}  // namespace qm
