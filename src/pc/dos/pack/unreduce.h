// Methods 2 to 5, "reduced" with compression factor 1 to 4: byte runs repeated from up to
// 4 KB back, whose escape codes are then packed with "follower sets", the few bytes most
// likely to follow each byte.
#pragma once
#include <cstdint>
#include <span>

#include "pc/dos/pack/unpack_error.h"

namespace pc {

constexpr int MIN_REDUCE_FACTOR = 1;
constexpr int MAX_REDUCE_FACTOR = 4;

// Unpacks `packed` (method 1 + `factor`) into all of `out`.
UnpackError unreduce(std::span<const uint8_t> packed, int factor, std::span<uint8_t> out);

}  // namespace pc
