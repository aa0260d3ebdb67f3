// Reads PNG files back through libpng's own decoder, for tests that compare what was written
// with the frame it came from.
#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/video/frame.h"

namespace qmtest {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, row by row; empty when the file did not decode
};

inline RgbImage read_png_rgb(const std::string& path)
{
    RgbImage out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb = std::move(rgb);
    return out;
}

// The frame's colours through its DAC, as an image to compare.
inline RgbImage rgb_of(const pc::Frame& frame)
{
    return {frame.width, frame.height, frame.to_rgb()};
}

}  // namespace qmtest
