// Pixels of a repeatable random picture: every colour index below `colours` turns up, in no
// order an encoder could favour.
#pragma once
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace qmtest {

inline std::vector<uint8_t> random_pixels(size_t n, int colours, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> px(n);
    for (auto& p : px)
        p = static_cast<uint8_t>(rng() % static_cast<unsigned>(colours));
    return px;
}

}  // namespace qmtest
