// The part of a GIF file before its image data: header, logical screen descriptor, colour
// tables, the extension blocks before the first image (passed over), and the first image
// descriptor. Also the choice of the VESA mode from the image size.
#pragma once
#include <array>
#include <cstdint>

#include "bitmap/byte_feed.h"
#include "bitmap/gif_lzw.h"

namespace qm {

constexpr uint8_t GIF_IMAGE_SEPARATOR = 0x2c;      // ","
constexpr uint8_t GIF_EXTENSION_INTRODUCER = 0x21;  // "!"
constexpr uint8_t GIF_TRAILER = 0x3b;               // ";"

// The viewer's state. It lives as long as the program; every value a view uses is set again by
// that view's own header.
struct GifState {
    std::array<uint8_t, 6> signature{};
    std::array<uint8_t, 7> screen_descriptor{};
    uint16_t colour_count = 0;
    std::array<uint8_t, 768> global_table{};
    std::array<uint8_t, 768> local_table{};
    std::array<uint8_t, 10> image_descriptor{};
    bool local_table_flag = false;
    bool interlaced = false;
    uint16_t width_mode = 0;
    uint16_t height_mode = 0;
    LzwTables tables;

    uint16_t image_width() const { return static_cast<uint16_t>(image_descriptor[5] | (image_descriptor[6] << 8)); }
    uint16_t image_height() const { return static_cast<uint16_t>(image_descriptor[7] | (image_descriptor[8] << 8)); }
    uint16_t mode() const { return width_mode > height_mode ? width_mode : height_mode; }
};

// VESA 256-colour modes by image width and by image height. Sizes the table has no row for
// (0, or beyond 1280 by 1024) take the nearest row: 0 the smallest mode, larger sizes the
// largest, so the choice depends on nothing but the image.
uint16_t gif_width_mode(uint16_t width);
uint16_t gif_height_mode(uint16_t height);

// Reads the header stage from the start of the file. Returns the code of the check that
// failed (1 is the caller's: the file did not open), or 0. Reads of the tables and of the
// image descriptor that come up short give 0 bytes, as the reads of a file past its end fill
// nothing in.
//
// After the colour table come blocks, each starting with its introducer: extensions (21h, a
// label, then sub-blocks up to an empty one) are passed over, whatever their label, until the
// first image descriptor (2Ch). GIF89a files put graphic control, comment and application
// extensions there. The viewer stops with code 4 at a byte that starts no block, with
// NO_IMAGE at the trailer (3Bh), and with code 6 at the end of the file: what follows would
// not be an image. A missing global colour table is no reason to stop: the image may bring
// its own table, or the mode's default palette serves; so code 3 is not returned.
uint8_t gif_read_header(GifState& gif, ByteFeed& feed);

}  // namespace qm
