// The program's background tune, an HSC-Tracker module composed for it. Made at build time by
// tools/compose_tune.py from the score in that script.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace data {
inline constexpr size_t MUSIC_MODULE_SIZE = 15411;
extern const std::array<uint8_t, MUSIC_MODULE_SIZE> MUSIC_MODULE;
}  // namespace data
