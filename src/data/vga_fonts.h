// The VGA's code page 437 character generator fonts, 256 glyphs each, one byte a scan line,
// bit 7 leftmost. Taken at build time from the distribution's VGA BIOS image.
#pragma once
#include <cstdint>

namespace data {
extern const uint8_t VGA_FONT_8X8[256 * 8];
extern const uint8_t VGA_FONT_8X14[256 * 14];
extern const uint8_t VGA_FONT_8X16[256 * 16];
}  // namespace data
