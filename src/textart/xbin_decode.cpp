// Header (little-endian): 0 "XBIN", 4 Ctrl-Z, 5 width, 7 height, 9 font height, 10 flags.
#include "textart/xbin_decode.h"

#include <algorithm>
#include <cstring>

#include "textart/sauce_record.h"
#include "util/byte_reader.h"

namespace qm {
namespace {

constexpr uint8_t RUN_TYPE_MASK = 0xc0;
constexpr uint8_t RUN_COUNT_MASK = 0x3f;
constexpr uint8_t RUN_PAIRS = 0x00;
constexpr uint8_t RUN_SAME_CHARACTER = 0x40;
constexpr uint8_t RUN_SAME_ATTRIBUTE = 0x80;

}  // namespace

size_t xbin_uncompress(std::span<const uint8_t> data, std::span<uint8_t> cells, size_t& cells_written)
{
    const size_t total = cells.size() / 2;
    size_t in = 0;
    size_t out = 0;
    while (out < total && in < data.size()) {
        const uint8_t counter = data[in++];
        const size_t count = std::min<size_t>((counter & RUN_COUNT_MASK) + 1u, total - out);
        const uint8_t type = counter & RUN_TYPE_MASK;
        uint8_t* dst = cells.data() + out * 2;
        if (type == RUN_PAIRS) {
            const size_t n = std::min(count, (data.size() - in) / 2);
            std::memcpy(dst, data.data() + in, n * 2);
            in += n * 2;
            out += n;
            if (n < count)
                break;
        } else if (type == RUN_SAME_CHARACTER || type == RUN_SAME_ATTRIBUTE) {
            if (in >= data.size())
                break;
            const uint8_t same = data[in++];
            const size_t n = std::min(count, data.size() - in);
            const size_t same_at = type == RUN_SAME_CHARACTER ? 0 : 1;
            for (size_t i = 0; i < n; ++i) {
                dst[i * 2 + same_at] = same;
                dst[i * 2 + (1 - same_at)] = data[in + i];
            }
            in += n;
            out += n;
            if (n < count)
                break;
        } else {
            if (data.size() - in < 2)
                break;
            const uint8_t ch = data[in];
            const uint8_t attr = data[in + 1];
            in += 2;
            for (size_t i = 0; i < count; ++i) {
                dst[i * 2] = ch;
                dst[i * 2 + 1] = attr;
            }
            out += count;
        }
    }
    cells_written = out;
    return in;
}

TextArtResult decode_xbin(std::span<const uint8_t> file)
{
    TextArtResult result;
    SauceSplit split = split_sauce(file);
    // The header gives every length, so a Ctrl-Z before the record may stay: the image
    // data never reaches it unless it is the data's own last byte.
    std::span<const uint8_t> content = file.first(split.content.size() + (split.eof_mark_removed ? 1 : 0));
    if (content.size() < XBIN_HEADER_BYTES) {
        result.error = TextArtError::too_short;
        return result;
    }
    if (std::memcmp(content.data(), "XBIN", 4) != 0) {
        result.error = TextArtError::bad_signature;
        return result;
    }
    util::ByteReader r(content);
    r.skip(5);
    const uint16_t width = r.u16();
    const uint16_t height = r.u16();
    const uint8_t font_height = r.u8();
    const uint8_t flags = r.u8();

    const bool has_font = (flags & XBIN_FLAG_FONT) != 0;
    if (has_font && (font_height < 1 || font_height > TEXTART_MAX_FONT_HEIGHT)) {
        result.error = TextArtError::bad_size;
        return result;
    }
    result.error = make_blank_screen(result.screen, width, height);
    if (!result.ok())
        return result;
    TextArtScreen& screen = result.screen;
    screen.ice = (flags & XBIN_FLAG_NON_BLINK) != 0;

    size_t pos = XBIN_HEADER_BYTES;
    if (flags & XBIN_FLAG_PALETTE) {
        if (content.size() - pos < TEXTART_PALETTE_BYTES) {
            result.error = TextArtError::too_short;
            return result;
        }
        std::array<uint8_t, TEXTART_PALETTE_BYTES> palette;
        // Values are 0 to 63; the DAC keeps six bits of each, so do we.
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = content[pos + i] & 0x3f;
        screen.palette = palette;
        pos += TEXTART_PALETTE_BYTES;
    }
    if (has_font) {
        TextArtFont font;
        font.height = font_height;
        font.glyph_count = (flags & XBIN_FLAG_512_GLYPHS) ? 512 : 256;
        const size_t bytes = static_cast<size_t>(font.height) * static_cast<size_t>(font.glyph_count);
        if (content.size() - pos < bytes) {
            result.error = TextArtError::too_short;
            return result;
        }
        font.glyphs.assign(content.begin() + static_cast<std::ptrdiff_t>(pos),
                           content.begin() + static_cast<std::ptrdiff_t>(pos + bytes));
        screen.font = std::move(font);
        pos += bytes;
    }

    std::span<const uint8_t> image = content.subspan(pos);
    size_t cells = 0;
    if (flags & XBIN_FLAG_COMPRESSED) {
        xbin_uncompress(image, screen.cells, cells);
    } else {
        cells = std::min(image.size() / 2, screen.cells.size() / 2);
        fill_cells(screen, image);
    }
    screen.truncated = cells * 2 < screen.cells.size();
    if (split.sauce)
        screen.cell_width = split.sauce->cell_width();
    return result;
}

}  // namespace qm
