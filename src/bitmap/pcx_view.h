// The PCX viewer: one 256-colour PCX picture decoded into a heap buffer while the text screen
// still shows "Decoding.. Please Wait", then mode 13h, its palette and the picture at once.
#pragma once
#include <cstdint>
#include <string_view>

namespace qm {

struct Program;

namespace pcx_result {
constexpr uint8_t OK = 0;            // the picture is on the screen in mode 13h
constexpr uint8_t BAD_HEADER = 1;    // "Not a PCX File!"
constexpr uint8_t BAD_PALETTE = 2;   // "Corrupt Palette"
}  // namespace pcx_result

// `name` is a DOS path. On a failed check the display is left as it was.
uint8_t pcx_view(Program& program, std::string_view name);

}  // namespace qm
