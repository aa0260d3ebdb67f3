// Image blocks in the 16-colour layout: a header of width - 1 and height - 1 (16-bit, little
// endian), then every row as four plane rows, plane 3 first, each (width + 7) / 8 bytes with
// bit 7 of the first byte leftmost and the bits past the width 0. Icon files hold one block.
#include <algorithm>

#include "pc/graph/graph.h"

namespace pc {

namespace {

constexpr size_t IMAGE_HEADER_BYTES = 4;
constexpr int PLANES = 4;

int plane_row_bytes(int width)
{
    return (width + 7) / 8;
}

uint8_t combine(PutMode mode, uint8_t dest, uint8_t src)
{
    switch (mode) {
    case PutMode::copy: return src;
    case PutMode::xor_put: return dest ^ src;
    case PutMode::or_put: return dest | src;
    case PutMode::and_put: return dest & src;
    case PutMode::not_put: return static_cast<uint8_t>(~src & 15);
    }
    return src;
}

}  // namespace

uint16_t Graph::ImageSize(int x1, int y1, int x2, int y2)
{
    int64_t width = std::abs(static_cast<int64_t>(x2) - x1) + 1;
    int64_t height = std::abs(static_cast<int64_t>(y2) - y1) + 1;
    int64_t size = 6 + height * PLANES * ((width + 7) / 8);
    // The library reports 0 for a block that would reach 64 KB.
    return size >= 65536 ? 0 : static_cast<uint16_t>(size);
}

void Graph::GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> block) const
{
    size_t size = ImageSize(x1, y1, x2, y2);
    if (size == 0 || block.size() < size - 2)
        return;
    int left = std::min(x1, x2) + m_view.x1;
    int top = std::min(y1, y2) + m_view.y1;
    int width = std::abs(x2 - x1) + 1;
    int height = std::abs(y2 - y1) + 1;
    int bytes = plane_row_bytes(width);
    block[0] = static_cast<uint8_t>(width - 1);
    block[1] = static_cast<uint8_t>((width - 1) >> 8);
    block[2] = static_cast<uint8_t>(height - 1);
    block[3] = static_cast<uint8_t>((height - 1) >> 8);
    std::fill(block.begin() + IMAGE_HEADER_BYTES, block.begin() + static_cast<long>(size - 2), 0);
    for (int row = 0; row < height; ++row) {
        uint8_t* out = block.data() + IMAGE_HEADER_BYTES + static_cast<size_t>(row) * PLANES * bytes;
        int sy = top + row;
        for (int col = 0; col < width; ++col) {
            int sx = left + col;
            bool on_screen = m_active && sx >= 0 && sy >= 0 && sx <= GRAPH_MAX_X && sy <= GRAPH_MAX_Y;
            if (!on_screen)
                continue;
            uint8_t colour = m_screen[sy * SCREEN_WIDTH + sx];
            auto bit = static_cast<uint8_t>(0x80 >> (col & 7));
            for (int plane = 0; plane < PLANES; ++plane)
                if ((colour >> plane) & 1)
                    out[(PLANES - 1 - plane) * bytes + col / 8] |= bit;
        }
    }
}

void Graph::PutImage(int x, int y, std::span<const uint8_t> block, int mode)
{
    if (!m_active || block.size() < IMAGE_HEADER_BYTES || mode < 0 || mode > 4)
        return;
    int width = (block[0] | (block[1] << 8)) + 1;
    int height = (block[2] | (block[3] << 8)) + 1;
    int bytes = plane_row_bytes(width);
    int left = m_view.x1 + x;
    int top = m_view.y1 + y;
    // Checked against the screen, not the viewport: a block that would start off the left or
    // the top edge or pass the right edge is not drawn; one that reaches below is cut.
    if (left < 0 || top < 0 || left + width - 1 > GRAPH_MAX_X)
        return;
    // A short block (an icon file cut off) draws the rows it holds.
    size_t row_bytes = static_cast<size_t>(PLANES) * bytes;
    int rows_held = static_cast<int>(std::min<size_t>((block.size() - IMAGE_HEADER_BYTES) / row_bytes,
                                                      static_cast<size_t>(height)));
    int rows = std::min(rows_held, GRAPH_MAX_Y - top + 1);
    auto put_mode = static_cast<PutMode>(mode);
    for (int row = 0; row < rows; ++row) {
        const uint8_t* in = block.data() + IMAGE_HEADER_BYTES + row * row_bytes;
        uint8_t* dest = screen() + (top + row) * SCREEN_WIDTH + left;
        for (int col = 0; col < width; ++col) {
            auto bit = static_cast<uint8_t>(0x80 >> (col & 7));
            uint8_t colour = 0;
            for (int plane = 0; plane < PLANES; ++plane)
                if (in[(PLANES - 1 - plane) * bytes + col / 8] & bit)
                    colour = static_cast<uint8_t>(colour | (1 << plane));
            dest[col] = combine(put_mode, dest[col], colour);
        }
    }
}

}  // namespace pc
