// The 256-colour ZSoft PCX picture: a 128-byte header, run-length coded rows, and a palette of
// 256 RGB entries behind a marker byte 12 at the end of the file. These routines take bytes
// and give values; the viewer feeds them from the file.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "bitmap/byte_feed.h"

namespace qm {

constexpr size_t PCX_HEADER_BYTES = 128;
constexpr size_t PCX_PALETTE_BLOCK_BYTES = 769;  // the marker and 256 entries of R, G, B
constexpr uint8_t PCX_PALETTE_MARKER = 12;
constexpr size_t PCX_PICTURE_BYTES = 64000;      // the 320 x 200 screen of mode 13h

struct PcxHeader {
    uint8_t manufacturer = 0;
    uint8_t version = 0;
    uint8_t encoding = 0;
    uint8_t bits_per_pixel = 0;
    uint16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    uint8_t planes = 0;
    uint16_t bytes_per_line = 0;
};

// Reads the fields the viewer uses from the first 128 bytes (missing bytes read as 0).
PcxHeader parse_pcx_header(std::span<const uint8_t> bytes);

// The one kind of file the viewer shows: manufacturer 10, version 5, 8 bits, one plane.
bool pcx_header_ok(const PcxHeader& header);

// Decodes the run-length rows that follow the header into `picture`, rows back to back with
// their decoded length. A run is never split across rows: its whole length is stored and the
// next row starts after it. Stops after the header's last row, at 64,000 bytes, or when the
// feed ends. Returns the number of bytes stored.
size_t pcx_decode(ByteFeed& feed, const PcxHeader& header, std::span<uint8_t, PCX_PICTURE_BYTES> picture);

}  // namespace qm
