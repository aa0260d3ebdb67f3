// Frames as PNG files through libpng: one PNG pixel per emulated pixel, as an 8-bit palette
// image whose palette is the DAC (every frame is DAC indices already, so this is lossless).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/video/frame.h"

namespace host {

// How the rows are filtered and deflated. The defaults were chosen by measurement on text
// screens, RIP screens and 1280x1024 pictures (bench/png_bench.cpp): palette rows without a
// filter, deflated at level 1, are about as small as zlib's default level for these pictures
// and several times faster.
struct PngSettings {
    int compression_level = 1;
    int strategy = 0;         // zlib's Z_DEFAULT_STRATEGY, or Z_RLE (3), Z_FILTERED (1)...
    int filters = 0x08;       // libpng's filter mask; 0x08 is PNG_FILTER_NONE
};

// The PNG file's bytes for `frame`; empty when the frame has no pixels.
std::vector<uint8_t> encode_png(const pc::Frame& frame, const PngSettings& settings = {});

// Writes `frame` to `path`: first to a temporary name in the same directory, then renamed over
// `path`, so an existing file is replaced only by a complete new one. False on any failure, in
// which case nothing is left behind.
bool write_png(const std::string& path, const pc::Frame& frame);

// Writes `bytes` to `path` the same way (temporary name, then rename).
bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace host
