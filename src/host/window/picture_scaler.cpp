#include "host/window/picture_scaler.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace host {

namespace {

// Sixteen channels at a time in 16-bit lanes (the compiler's vector types: SSE2, NEON, whatever
// the machine has): blending is most of the work of a picture, and the compiler does not
// vectorize the plain loops on its own at -O2.
using U16x16 = uint16_t __attribute__((vector_size(32)));
using U8x16 = uint8_t __attribute__((vector_size(16)));
using U32x4 = uint32_t __attribute__((vector_size(16)));

// Each channel of `a` with `w` 256ths of `b`, rounded: a * (256 - w) + b * w + 128 never
// exceeds 16 bits, so the lanes may wrap on the way there.
inline U8x16 blend(const U8x16& a, const U8x16& b, const U16x16& w)
{
    const U16x16 a16 = __builtin_convertvector(a, U16x16);
    const U16x16 b16 = __builtin_convertvector(b, U16x16);
    return __builtin_convertvector(((a16 << 8) + (b16 - a16) * w + 128) >> 8, U8x16);
}

inline uint8_t blend(uint8_t a, uint8_t b, int w)
{
    return static_cast<uint8_t>((a * (PictureScaler::WEIGHT_ONE - w) + b * w + 128) >> 8);
}

void blend_rows(const uint32_t* top, const uint32_t* bottom, int weight, uint32_t* out, int width)
{
    const auto* a = reinterpret_cast<const uint8_t*>(top);
    const auto* b = reinterpret_cast<const uint8_t*>(bottom);
    auto* o = reinterpret_cast<uint8_t*>(out);
    const auto w = static_cast<uint16_t>(weight);
    const U16x16 weights = {w, w, w, w, w, w, w, w, w, w, w, w, w, w, w, w};
    const size_t n = static_cast<size_t>(width) * 4;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        U8x16 pa, pb;
        std::memcpy(&pa, a + i, 16);
        std::memcpy(&pb, b + i, 16);
        const U8x16 result = blend(pa, pb, weights);
        std::memcpy(o + i, &result, 16);
    }
    for (; i < n; ++i)
        o[i] = blend(a[i], b[i], weight);
}

// Four destination pixels of a row at a time, each from its own two source pixels.
void blend_columns(const uint32_t* row, const PictureScaler::Tap* columns, const uint16_t* weights,
                   uint32_t* out, int width)
{
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const PictureScaler::Tap* t = columns + x;
        const U32x4 first = {row[t[0].index], row[t[1].index], row[t[2].index], row[t[3].index]};
        const U32x4 second = {row[t[0].index + 1], row[t[1].index + 1], row[t[2].index + 1],
                              row[t[3].index + 1]};
        U8x16 a, b;
        U16x16 w;
        std::memcpy(&a, &first, 16);
        std::memcpy(&b, &second, 16);
        std::memcpy(&w, weights + static_cast<size_t>(x) * 4, 32);
        const U8x16 result = blend(a, b, w);
        std::memcpy(out + x, &result, 16);
    }
    for (; x < width; ++x) {
        const auto* a = reinterpret_cast<const uint8_t*>(row + columns[x].index);
        auto* o = reinterpret_cast<uint8_t*>(out + x);
        for (int ch = 0; ch < 4; ++ch)
            o[ch] = blend(a[ch], a[ch + 4], columns[x].weight);
    }
}

}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::axis_taps(int src, int dest, ScaleMode mode)
{
    assert(src > 0 && dest > 0);
    std::vector<Tap> taps(static_cast<size_t>(dest));
    const int64_t s = src, d = dest;
    if (mode == ScaleMode::nearest) {
        for (int64_t x = 0; x < d; ++x)
            taps[static_cast<size_t>(x)].index = static_cast<int>((2 * x + 1) * s / (2 * d));
        return taps;
    }
    if (mode == ScaleMode::sharp) {
        for (int64_t x = 0; x < d; ++x) {
            // The pixel's span in source pixels, in units of 1 / d.
            const int64_t begin = x * s, end = begin + s;
            int64_t first = begin / d;
            const int64_t edge = (first + 1) * d;
            // Made smaller, a pixel may span more than two: the share past the first edge
            // goes to the second.
            int weight = end <= edge ? 0 : static_cast<int>(((end - edge) * WEIGHT_ONE + s / 2) / s);
            if (weight >= WEIGHT_ONE) {
                ++first;
                weight = 0;
            }
            taps[static_cast<size_t>(x)] = Tap{static_cast<int>(first), weight};
        }
        return taps;
    }
    const int64_t k = std::max<int64_t>(1, (d + s - 1) / s);
    const int64_t enlarged = s * k;
    for (int64_t x = 0; x < d; ++x) {
        // The sample's place among the enlarged texels, (x + 0.5) * enlarged / d - 0.5, in
        // units of 1 / 2d; left of the first texel's centre the edge texel is all there is.
        const int64_t u = (2 * x + 1) * enlarged - d;
        if (u <= 0)
            continue;
        int64_t texel = u / (2 * d);
        auto weight = static_cast<int>((u % (2 * d) * WEIGHT_ONE + d) / (2 * d));
        if (weight == WEIGHT_ONE) {
            ++texel;
            weight = 0;
        }
        const int64_t first = std::min(texel, enlarged - 1) / k;
        const int64_t second = std::min(texel + 1, enlarged - 1) / k;
        // Two texels of one enlarged pixel have the same colour: no blend.
        Tap& tap = taps[static_cast<size_t>(x)];
        tap.index = static_cast<int>(first);
        tap.weight = first == second ? 0 : weight;
    }
    return taps;
}

void PictureScaler::prepare(int src_w, int src_h, int dest_w, int dest_h, ScaleMode mode)
{
    if (src_w == m_src_w && src_h == m_src_h && dest_w == m_dest_w && dest_h == m_dest_h && mode == m_mode)
        return;
    m_src_w = src_w;
    m_src_h = src_h;
    m_dest_w = dest_w;
    m_dest_h = dest_h;
    m_mode = mode;
    m_columns = axis_taps(src_w, dest_w, mode);
    m_rows = axis_taps(src_h, dest_h, mode);
    for (auto& line : m_lines)
        line.resize(static_cast<size_t>(dest_w));
    // One colour more than the row: an unblended last column still reads its neighbour.
    m_source_colours.resize(static_cast<size_t>(src_w) + 1);
    m_column_weights.resize(static_cast<size_t>(dest_w) * 4);
    for (size_t i = 0; i < m_column_weights.size(); ++i)
        m_column_weights[i] = static_cast<uint16_t>(m_columns[i / 4].weight);
    m_columns_plain = std::all_of(m_columns.begin(), m_columns.end(), [](const Tap& t) { return t.weight == 0; });
}

const uint32_t* PictureScaler::scaled_row(int row, const uint8_t* indices, const uint32_t* colours)
{
    // The line not used last is the one to replace.
    for (int i = 0; i < 2; ++i) {
        if (m_line_row[i] == row) {
            m_next_line = 1 - i;
            return m_lines[i].data();
        }
    }
    const int i = m_next_line;
    m_next_line = 1 - i;
    m_line_row[i] = row;
    uint32_t* out = m_lines[i].data();
    // Sizes in locals: the compiler cannot tell that the stores below leave them alone.
    const int src_w = m_src_w, dest_w = m_dest_w;
    const uint8_t* src = indices + static_cast<size_t>(row) * static_cast<size_t>(src_w);
    const Tap* columns = m_columns.data();
    if (m_columns_plain) {
        for (int x = 0; x < dest_w; ++x)
            out[x] = colours[src[columns[x].index]];
        return out;
    }
    uint32_t* row_colours = m_source_colours.data();
    for (int x = 0; x < src_w; ++x)
        row_colours[x] = colours[src[x]];
    row_colours[src_w] = row_colours[src_w - 1];
    // Unblended columns too: in vectors, a weight of 0 costs no more than a copy.
    blend_columns(row_colours, columns, m_column_weights.data(), out, dest_w);
    return out;
}

void PictureScaler::scale(const uint8_t* indices, const uint32_t* colours, uint32_t* dest, int dest_pitch_bytes)
{
    // The lines hold the last picture's rows, drawn from other pixels and colours.
    m_line_row[0] = m_line_row[1] = -1;
    const auto row_bytes = static_cast<size_t>(m_dest_w) * sizeof(uint32_t);
    auto* out_row = reinterpret_cast<uint8_t*>(dest);
    for (int y = 0; y < m_dest_h; ++y, out_row += dest_pitch_bytes) {
        auto* out = reinterpret_cast<uint32_t*>(out_row);
        const Tap tap = m_rows[static_cast<size_t>(y)];
        if (y > 0 && tap == m_rows[static_cast<size_t>(y) - 1]) {
            std::memcpy(out, out_row - dest_pitch_bytes, row_bytes);
            continue;
        }
        const uint32_t* top = scaled_row(tap.index, indices, colours);
        if (tap.weight == 0) {
            std::memcpy(out, top, row_bytes);
            continue;
        }
        const uint32_t* bottom = scaled_row(tap.index + 1, indices, colours);
        blend_rows(top, bottom, tap.weight, out, m_dest_w);
    }
}

}  // namespace host
