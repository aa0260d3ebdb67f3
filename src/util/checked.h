// Checked size arithmetic: every size computed from file fields goes through these, so an
// overflow becomes a refusal instead of a short buffer.
#pragma once
#include <cstddef>
#include <optional>

namespace util {

inline std::optional<size_t> checked_mul(size_t a, size_t b)
{
    size_t r;
    if (__builtin_mul_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

inline std::optional<size_t> checked_add(size_t a, size_t b)
{
    size_t r;
    if (__builtin_add_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

}  // namespace util
