#include "bitmap/gif_header.h"

#include <span>

namespace qm {

namespace {

constexpr uint8_t TABLE_FLAG = 0x80;
constexpr uint8_t INTERLACE_FLAG = 0x40;
constexpr uint8_t TABLE_SIZE_BITS = 0x07;

struct ModeRow {
    uint16_t up_to;
    uint16_t mode;
};
constexpr ModeRow WIDTH_MODES[] = {{640, 0x100}, {800, 0x103}, {1024, 0x105}, {1280, 0x107}};
constexpr ModeRow HEIGHT_MODES[] = {{400, 0x100}, {480, 0x101}, {600, 0x103}, {768, 0x105}, {1024, 0x107}};
constexpr uint16_t LARGEST_MODE = 0x107;

template <size_t N>
uint16_t mode_by(const ModeRow (&table)[N], uint16_t size)
{
    for (const ModeRow& row : table)
        if (size <= row.up_to)
            return row.mode;
    return LARGEST_MODE;
}

// Reads the colour table announced by `packed` into `table`; returns its entry count.
uint16_t read_colour_table(ByteFeed& feed, uint8_t packed, std::array<uint8_t, 768>& table)
{
    uint16_t count = static_cast<uint16_t>(1 << ((packed & TABLE_SIZE_BITS) + 1));
    // A table cut short by the end of the file leaves its missing entries black, not the
    // colours of an earlier picture.
    table.fill(0);
    feed.read(std::span<uint8_t>(table.data(), 3u * count));
    return count;
}

// Passes over the sub-blocks of an extension, up to the empty one that ends them. False when
// the file ends first.
bool skip_sub_blocks(ByteFeed& feed)
{
    for (;;) {
        const int length = feed.next();
        if (length <= 0)
            return length == 0;
        for (int i = 0; i < length; ++i)
            if (feed.next() < 0)
                return false;
    }
}

// Reads up to the first image descriptor's separator, passing over extensions. Returns 0 when
// the separator came, else the code that ends the view.
uint8_t find_image(ByteFeed& feed)
{
    for (;;) {
        const int introducer = feed.next();
        if (introducer == GIF_IMAGE_SEPARATOR)
            return gif_result::OK;
        if (introducer == GIF_TRAILER)
            return gif_result::NO_IMAGE;
        if (introducer < 0)
            return gif_result::UNEXPECTED_END;
        if (introducer != GIF_EXTENSION_INTRODUCER)
            return gif_result::NO_IMAGE_SEPARATOR;
        if (feed.next() < 0 || !skip_sub_blocks(feed))  // the label, then its sub-blocks
            return gif_result::UNEXPECTED_END;
    }
}

}  // namespace

uint16_t gif_width_mode(uint16_t width)
{
    return mode_by(WIDTH_MODES, width);
}

uint16_t gif_height_mode(uint16_t height)
{
    return mode_by(HEIGHT_MODES, height);
}

uint8_t gif_read_header(GifState& gif, ByteFeed& feed)
{
    gif.signature.fill(0);
    feed.read(gif.signature);
    if (gif.signature[0] != 'G' || gif.signature[1] != 'I' || gif.signature[2] != 'F')
        return gif_result::NOT_GIF;

    gif.screen_descriptor.fill(0);
    feed.read(gif.screen_descriptor);
    const uint8_t screen_packed = gif.screen_descriptor[4];
    // With no table at all, no colours are loaded: the mode set's palette stays.
    gif.colour_count = 0;
    if (screen_packed & TABLE_FLAG)
        gif.colour_count = read_colour_table(feed, screen_packed, gif.global_table);

    if (uint8_t code = find_image(feed); code != gif_result::OK)
        return code;
    gif.image_descriptor.fill(0);
    gif.image_descriptor[0] = GIF_IMAGE_SEPARATOR;
    feed.read(std::span<uint8_t>(gif.image_descriptor).subspan(1));
    gif.width_mode = gif_width_mode(gif.image_width());
    gif.height_mode = gif_height_mode(gif.image_height());

    const uint8_t image_packed = gif.image_descriptor[9];
    gif.local_table_flag = (image_packed & TABLE_FLAG) != 0;
    if (gif.local_table_flag)
        gif.colour_count = read_colour_table(feed, image_packed, gif.local_table);
    gif.interlaced = (image_packed & INTERLACE_FLAG) != 0;
    return gif_result::OK;
}

}  // namespace qm
