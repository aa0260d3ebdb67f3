#include "pc/video/vga_palettes.h"

namespace pc {

const std::array<uint8_t, 64 * 3>& ega_dac_palette()
{
    static const auto table = [] {
        std::array<uint8_t, 64 * 3> t{};
        for (int i = 0; i < 64; ++i) {
            auto level = [&](int primary_bit, int secondary_bit) {
                return static_cast<uint8_t>(((i >> primary_bit) & 1) * 42 + ((i >> secondary_bit) & 1) * 21);
            };
            t[i * 3 + 0] = level(2, 5);
            t[i * 3 + 1] = level(1, 4);
            t[i * 3 + 2] = level(0, 3);
        }
        return t;
    }();
    return table;
}

const std::array<uint8_t, 256 * 3>& vga_default_palette()
{
    static const auto table = [] {
        std::array<uint8_t, 256 * 3> t{};
        static constexpr uint8_t CGA[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
        const auto& ega = ega_dac_palette();
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 3; ++c)
                t[i * 3 + c] = ega[CGA[i] * 3 + c];
        static constexpr uint8_t GREYS[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
        for (int i = 0; i < 16; ++i)
            t[(16 + i) * 3 + 0] = t[(16 + i) * 3 + 1] = t[(16 + i) * 3 + 2] = GREYS[i];
        // Levels from dark to bright for each of the nine groups.
        static constexpr uint8_t LEVELS[9][5] = {
            {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
            {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
            {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
        // Around the wheel: blue, magenta, red, yellow, green, cyan, back towards blue, as
        // indices into the group's levels for red, green and blue.
        static constexpr uint8_t WHEEL[24][3] = {
            {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
            {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
            {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
        int entry = 32;
        for (const auto& levels : LEVELS)
            for (const auto& hue : WHEEL) {
                for (int c = 0; c < 3; ++c)
                    t[entry * 3 + c] = levels[hue[c]];
                ++entry;
            }
        return t;
    }();
    return table;
}

}  // namespace pc
