#include "bitmap/pcx_decode.h"

#include <algorithm>
#include <cstring>

#include "util/byte_reader.h"

namespace qm {

namespace {

constexpr uint8_t ZSOFT = 10;
constexpr uint8_t VERSION_256_COLOURS = 5;
constexpr uint8_t RUN_MARK = 0xc0;
constexpr uint8_t RUN_LENGTH_MASK = 0x3f;

}  // namespace

PcxHeader parse_pcx_header(std::span<const uint8_t> bytes)
{
    util::ByteReader r(bytes.first(std::min(bytes.size(), PCX_HEADER_BYTES)));
    PcxHeader h;
    h.manufacturer = r.u8();
    h.version = r.u8();
    h.encoding = r.u8();
    h.bits_per_pixel = r.u8();
    h.x_min = r.u16();
    h.y_min = r.u16();
    h.x_max = r.u16();
    h.y_max = r.u16();
    r.seek(65);
    h.planes = r.u8();
    h.bytes_per_line = r.u16();
    return h;
}

bool pcx_header_ok(const PcxHeader& header)
{
    return header.manufacturer == ZSOFT && header.version == VERSION_256_COLOURS &&
           header.bits_per_pixel == 8 && header.planes == 1;
}

size_t pcx_decode(ByteFeed& feed, const PcxHeader& header, std::span<uint8_t, PCX_PICTURE_BYTES> picture)
{
    // Ymax below Ymin leaves no rows at all rather than wrapping round to thousands of them.
    const int rows = header.y_max - header.y_min + 1;
    size_t out = 0;
    for (int row = 0; row < rows && out < PCX_PICTURE_BYTES; ++row) {
        int count = 0;
        while (count < header.bytes_per_line) {
            int b = feed.next();
            if (b < 0)
                return out;
            if ((b & RUN_MARK) == RUN_MARK) {
                int length = b & RUN_LENGTH_MASK;
                int value = feed.next();
                if (value < 0)
                    return out;
                count += length;
                size_t n = std::min(static_cast<size_t>(length), PCX_PICTURE_BYTES - out);
                std::memset(picture.data() + out, value, n);
                out += n;
            } else {
                picture[out++] = static_cast<uint8_t>(b);
                ++count;
            }
            if (out == PCX_PICTURE_BYTES)
                return out;
        }
    }
    return out;
}

}  // namespace qm
