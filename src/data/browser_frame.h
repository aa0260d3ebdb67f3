// The browser frame: rows 1 to 24 of the browser screen as cells (character, attribute), row
// by row. Built from browser_frame.txt, its editable source.
#pragma once
#include <cstdint>

namespace data {
constexpr int BROWSER_FRAME_BYTES = 24 * 80 * 2;
extern const uint8_t BROWSER_FRAME[BROWSER_FRAME_BYTES];
}  // namespace data
