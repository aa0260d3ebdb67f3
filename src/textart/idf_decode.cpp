// Header (little-endian): 0 Ctrl-D and "1.4" (or "1.3"), 4 x1, 6 y1, 8 x2, 10 y2; the
// picture is x2 - x1 + 1 columns wide. Cells follow as character/attribute pairs; the pair
// 01h 00h starts a run: a 16-bit count, then the pair to repeat.
#include "textart/idf_decode.h"

#include <algorithm>
#include <cstring>

#include "textart/sauce_record.h"
#include "util/byte_reader.h"

namespace qm {
namespace {

constexpr uint8_t RUN_CHARACTER = 0x01;
constexpr uint8_t RUN_ATTRIBUTE = 0x00;

bool idf_signature(std::span<const uint8_t> content)
{
    return std::memcmp(content.data(), "\x04" "1.4", 4) == 0 ||
           std::memcmp(content.data(), "\x04" "1.3", 4) == 0;
}

// Expands the runs of `data` into `out` (pairs), at most `limit` cells; returns the cells.
size_t idf_expand(std::span<const uint8_t> data, std::vector<uint8_t>& out, size_t limit)
{
    size_t in = 0;
    size_t cells = 0;
    while (in + 2 <= data.size() && cells < limit) {
        const uint8_t ch = data[in];
        const uint8_t attr = data[in + 1];
        in += 2;
        if (ch == RUN_CHARACTER && attr == RUN_ATTRIBUTE) {
            if (data.size() - in < 4)
                break;
            const size_t count = static_cast<size_t>(data[in] | (data[in + 1] << 8));
            const uint8_t run_ch = data[in + 2];
            const uint8_t run_attr = data[in + 3];
            in += 4;
            const size_t n = std::min(count, limit - cells);
            for (size_t i = 0; i < n; ++i) {
                out.push_back(run_ch);
                out.push_back(run_attr);
            }
            cells += n;
        } else {
            out.push_back(ch);
            out.push_back(attr);
            ++cells;
        }
    }
    return cells;
}

}  // namespace

TextArtResult decode_idf(std::span<const uint8_t> file)
{
    TextArtResult result;
    std::span<const uint8_t> content = split_sauce(file).content;
    if (content.size() >= 4 && !idf_signature(content)) {
        result.error = TextArtError::bad_signature;
        return result;
    }
    if (content.size() < IDF_HEADER_BYTES + IDF_TAIL_BYTES) {
        result.error = TextArtError::too_short;
        return result;
    }
    util::ByteReader r(content);
    r.skip(4);
    const uint16_t x1 = r.u16();
    r.u16();  // y1: the rows come from the data
    const uint16_t x2 = r.u16();
    if (x2 < x1) {
        result.error = TextArtError::bad_size;
        return result;
    }
    const int width = x2 - x1 + 1;
    if (width > TEXTART_MAX_COLUMNS) {
        result.error = TextArtError::too_large;
        return result;
    }

    const size_t tail = content.size() - IDF_TAIL_BYTES;
    std::vector<uint8_t> cells;
    idf_expand(content.subspan(IDF_HEADER_BYTES, tail - IDF_HEADER_BYTES), cells, TEXTART_MAX_CELLS);
    const size_t count = cells.size() / 2;
    result.error = make_blank_screen(result.screen, width, (count + static_cast<size_t>(width) - 1) / static_cast<size_t>(width));
    if (!result.ok())
        return result;
    TextArtScreen& screen = result.screen;
    fill_cells(screen, cells);

    TextArtFont font;
    font.height = IDF_FONT_HEIGHT;
    font.glyphs.assign(content.begin() + static_cast<std::ptrdiff_t>(tail),
                       content.begin() + static_cast<std::ptrdiff_t>(tail + IDF_FONT_BYTES));
    screen.font = std::move(font);
    std::array<uint8_t, TEXTART_PALETTE_BYTES> palette;
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = content[tail + IDF_FONT_BYTES + i] & 0x3f;
    screen.palette = palette;
    screen.ice = true;
    return result;
}

}  // namespace qm
