// The methods that Debian's libraries unpack: deflate (8) through zlib, bzip2 (12) through
// libbz2.
#pragma once
#include <cstdint>
#include <span>

#include "pc/dos/pack/unpack_error.h"

namespace pc {

// A raw deflate stream (no zlib header) into all of `out`.
UnpackError inflate_raw(std::span<const uint8_t> packed, std::span<uint8_t> out);
// A bzip2 stream ("BZh" and its blocks) into all of `out`.
UnpackError bunzip2(std::span<const uint8_t> packed, std::span<uint8_t> out);

}  // namespace pc
