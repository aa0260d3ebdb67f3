// Frames as PNG files through libpng: one PNG pixel per emulated pixel, as an 8-bit palette
// image whose palette is the DAC (every frame is DAC indices already, so this is lossless).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/video/frame.h"

namespace host {

// How the rows are filtered and deflated.
struct PngSettings {
    int compression_level = 1;
    int strategy = 0;    // zlib's strategy: Z_DEFAULT_STRATEGY (0), Z_RLE (3)...
    int filters = 0x08;  // libpng's filter mask: 0x08 is PNG_FILTER_NONE
};

// The settings for `frame`, chosen by measurement (bench/host/png_bench.cpp) on text screens
// and 1280x1024 pictures: palette rows are not filtered (a filter only blurs indices); a
// screen of a 16-colour mode deflates at level 3, a third smaller than level 1 for about the
// same time; a 256-colour picture deflates as runs, faster and smaller than level 1.
PngSettings png_settings_for(const pc::Frame& frame);

// The PNG file's bytes for `frame`; empty when the frame has no pixels.
std::vector<uint8_t> encode_png(const pc::Frame& frame, const PngSettings& settings);
std::vector<uint8_t> encode_png(const pc::Frame& frame);

// Writes `frame` to `path`: first to a temporary name in the same directory, then renamed over
// `path`, so an existing file is replaced only by a complete new one. False on any failure, in
// which case nothing is left behind.
bool write_png(const std::string& path, const pc::Frame& frame);

// Writes `bytes` to `path` the same way (temporary name, then rename).
bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace host
