// Pictures the program saved as PNG (headless snapshots, window captures), read back as RGB
// pixels for comparison.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace qmtest {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB a pixel, rows top to bottom
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// The PNG file's pixels; nothing when the file is missing or not a readable PNG.
std::optional<Picture> read_png(const std::filesystem::path& path);

}  // namespace qmtest
