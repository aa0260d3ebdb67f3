// Method 1, "shrunk": LZW with codes of 9 to 13 bits whose width grows only when the packer
// says so, and a partial clearing that frees the strings no other string extends.
#pragma once
#include <cstdint>
#include <span>

#include "pc/dos/pack/unpack_error.h"

namespace pc {

// Unpacks `packed` into all of `out` (the member's size from the directory). Bytes the
// stream would give beyond `out` are dropped; a stream that ends first is TRUNCATED.
UnpackError unshrink(std::span<const uint8_t> packed, std::span<uint8_t> out);

}  // namespace pc
