// Method 6, "imploded": byte runs repeated from a 4 KB or 8 KB window, their lengths and
// distances (and, in one variant, the literal bytes) coded with Shannon-Fano trees that are
// stored at the start of the member.
#pragma once
#include <cstdint>
#include <span>

#include "pc/dos/pack/unpack_error.h"

namespace pc {

struct ImplodeOptions {
    bool window_8k = false;     // general purpose flag bit 1
    bool literal_tree = false;  // flag bit 2: three trees, literals coded too
};

// Unpacks `packed` into all of `out`.
UnpackError explode(std::span<const uint8_t> packed, ImplodeOptions options, std::span<uint8_t> out);

}  // namespace pc
