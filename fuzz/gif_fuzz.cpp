// A GIF file through the header stage and the LZW decoder, on tables that persist between
// inputs as they do between views.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bitmap/gif_header.h"
#include "bitmap/gif_lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto gif = std::make_unique<qm::GifState>();
    qm::ByteFeed feed(std::span<const uint8_t>(data, size));
    if (qm::gif_read_header(*gif, feed) != 0)
        return 0;
    qm::LzwImage image{gif->image_width(), gif->image_height(), gif->interlaced};
    size_t rows = 0;
    qm::lzw_decode_image(gif->tables, feed, image, [&](uint16_t, std::span<const uint8_t> px) {
        if (px.size() > qm::GIF_ROW_BUFFER_PIXELS || px.size() > image.width)
            std::abort();
        ++rows;
    });
    return 0;
}
