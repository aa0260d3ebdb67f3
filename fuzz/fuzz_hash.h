// A hash of a fuzz input (FNV-1a), from which a target takes its choices (the path it follows,
// where it cuts the input, the style it draws in), so that every mutation of the input may
// change them too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace qmfuzz {

inline uint32_t input_hash(std::span<const uint8_t> bytes)
{
    uint32_t h = 2166136261u;
    for (const uint8_t b : bytes)
        h = (h ^ b) * 16777619u;
    return h;
}

}  // namespace qmfuzz
