// The GIF variant of LZW: codes of 3 to 12 bits packed least significant bit first into
// sub-blocks of up to 255 bytes, a clear code, an end code and a 4096-entry string table. The
// decoder takes the bytes from the LZW minimum code size on and hands out finished pixel rows
// with the screen row each belongs to (interlaced images in their four passes); it knows
// nothing of files or screens, so tests, the fuzzer and the benchmark call it directly.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "bitmap/byte_feed.h"

namespace qm {

constexpr int LZW_TABLE_SIZE = 4096;
constexpr int LZW_MAX_CODE_WIDTH = 12;
// The widest image the mode table provides for (mode 107h). Pixels of a wider row are decoded
// but not kept.
constexpr int GIF_ROW_BUFFER_PIXELS = 1280;

// Result codes that the decoding records; the last one recorded is what the view reports.
namespace gif_result {
constexpr uint8_t OK = 0;
constexpr uint8_t CANNOT_OPEN = 1;
constexpr uint8_t NOT_GIF = 2;
constexpr uint8_t NO_GLOBAL_TABLE = 3;
constexpr uint8_t NO_IMAGE_SEPARATOR = 4;
constexpr uint8_t EMPTY_SUB_BLOCK = 5;
constexpr uint8_t UNEXPECTED_END = 6;
constexpr uint8_t BAD_CODE_SIZE = 7;
constexpr uint8_t BAD_CODE = 8;
constexpr uint8_t TABLE_FULL = 9;
constexpr uint8_t NO_VESA = 10;
constexpr uint8_t NO_IMAGE = 11;  // the trailer came before any image
}  // namespace gif_result

// The string table and the output stack. They live as long as the program: a clear code only
// resets the next free code, it never wipes the entries.
struct LzwTables {
    std::array<uint16_t, LZW_TABLE_SIZE> prefix{};
    std::array<uint8_t, LZW_TABLE_SIZE> suffix{};
    std::array<uint8_t, LZW_TABLE_SIZE> stack{};
};

struct LzwImage {
    uint16_t width = 0;
    uint16_t height = 0;
    bool interlaced = false;
};

// Receives each finished row: the screen row it goes to and its pixels (the image width, cut
// to GIF_ROW_BUFFER_PIXELS).
using RowSink = std::function<void(uint16_t row, std::span<const uint8_t> pixels)>;

// Decodes one image from its LZW minimum code size byte to the end code. Returns the last
// result code recorded on the way (0 when none was).
uint8_t lzw_decode_image(LzwTables& tables, ByteFeed& feed, const LzwImage& image, const RowSink& sink);

// The screen row that follows `row` in an image of `height` rows; `pass` is the interlace pass
// (0-3 while the passes last, 4 after the last one) and moves on as the passes end.
uint16_t next_image_row(uint16_t row, uint16_t height, bool interlaced, uint8_t& pass);

}  // namespace qm
