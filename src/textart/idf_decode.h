// IDF (iCE Draw): a 12-byte header with the picture's corners, run-length coded cells, then an
// 8 x 16 font of 256 glyphs and a palette of 16 six-bit colours at the end, shown in non-blink
// colours.
#pragma once
#include <span>

#include "textart/text_art.h"

namespace qm {

constexpr size_t IDF_HEADER_BYTES = 12;
constexpr int IDF_FONT_HEIGHT = 16;
constexpr size_t IDF_FONT_BYTES = 256 * IDF_FONT_HEIGHT;
constexpr size_t IDF_TAIL_BYTES = IDF_FONT_BYTES + TEXTART_PALETTE_BYTES;

TextArtResult decode_idf(std::span<const uint8_t> file);

}  // namespace qm
