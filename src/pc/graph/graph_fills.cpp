// Filled areas: bars, polygons and flood fills in the fill pattern and colour. Patterns are
// anchored to the screen (row y uses byte y mod 8, pixel x bit 7 - x mod 8), so neighbouring
// fills join seamlessly; pattern bits that are 0 take the background colour 0.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "pc/graph/graph.h"

namespace pc {

namespace {

constexpr FillPatternType FILL_PATTERNS[USER_FILL] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},  // solid
    {0xff, 0xff, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00},  // horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0xe0, 0xc1, 0x83, 0x07, 0x0e, 0x1c, 0x38, 0x70},  // thick slashes
    {0xf0, 0x78, 0x3c, 0x1e, 0x0f, 0x87, 0xc3, 0xe1},  // thick backslashes
    {0xa5, 0xd2, 0x69, 0xb4, 0x5a, 0x2d, 0x96, 0x4b},  // light backslashes
    {0xff, 0x88, 0x88, 0x88, 0xff, 0x88, 0x88, 0x88},  // light hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // heavy cross hatch
    {0xcc, 0x33, 0xcc, 0x33, 0xcc, 0x33, 0xcc, 0x33},  // interleaving lines
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // widely spaced dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // closely spaced dots
};

}  // namespace

void Graph::hline_fill(int sy, int sx1, int sx2)
{
    if (sy < m_clip_y1 || sy > m_clip_y2)
        return;
    sx1 = std::max(sx1, m_clip_x1);
    sx2 = std::min(sx2, m_clip_x2);
    if (sx1 > sx2)
        return;
    const FillPatternType& pattern =
        m_fill.pattern == USER_FILL ? m_user_pattern : FILL_PATTERNS[m_fill.pattern];
    uint8_t bits = pattern[sy & 7];
    auto colour = static_cast<uint8_t>(m_fill.color & 15);
    uint8_t* row = screen() + sy * SCREEN_WIDTH;
    if (bits == 0xff || bits == 0x00) {
        std::memset(row + sx1, bits ? colour : 0, sx2 - sx1 + 1);
        return;
    }
    // One period of the pattern row, then the span is laid from it.
    uint8_t period[8];
    for (int i = 0; i < 8; ++i)
        period[i] = ((bits >> (7 - i)) & 1) ? colour : 0;
    for (int sx = sx1; sx <= sx2; ++sx)
        row[sx] = period[sx & 7];
}

void Graph::fill_spans(std::span<const Span> spans)
{
    for (const Span& span : spans)
        hline_fill(m_view.y1 + span.y, m_view.x1 + span.x1, m_view.x1 + span.x2);
}

void Graph::Bar(int x1, int y1, int x2, int y2)
{
    if (!m_active)
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    int top = std::max(m_view.y1 + y1, m_clip_y1);
    int bottom = std::min(m_view.y1 + y2, m_clip_y2);
    for (int sy = top; sy <= bottom; ++sy)
        hline_fill(sy, m_view.x1 + x1, m_view.x1 + x2);
}

void Graph::FillPoly(std::span<const PointType> points)
{
    if (!m_active || points.size() < 2)
        return;
    if (points.size() > static_cast<size_t>(MAX_POLY_POINTS)) {
        set_error(gr::ERROR);
        return;
    }
    int min_y = points[0].y;
    int max_y = points[0].y;
    for (const PointType& p : points) {
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    min_y = std::max(min_y, m_clip_y1 - m_view.y1);
    max_y = std::min(max_y, m_clip_y2 - m_view.y1);
    // Scan lines through the pixel centres, edges taken half-open so that a vertex shared by
    // two edges counts once; the outline drawn afterwards covers the boundary pixels.
    std::vector<double> crossings;
    size_t n = points.size();
    for (int y = min_y; y <= max_y; ++y) {
        crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            const PointType& a = points[i];
            const PointType& b = points[(i + 1) % n];
            if (a.y == b.y)
                continue;
            int lo = std::min(a.y, b.y);
            int hi = std::max(a.y, b.y);
            if (y < lo || y >= hi)
                continue;
            crossings.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            int x1 = static_cast<int>(std::ceil(crossings[i] - 0.5));
            int x2 = static_cast<int>(std::floor(crossings[i + 1] + 0.5));
            hline_fill(m_view.y1 + y, m_view.x1 + x1, m_view.x1 + x2);
        }
    }
    // The outline closes the polygon, as the library's filled polygons always are.
    DrawPoly(points);
    if (points.front().x != points.back().x || points.front().y != points.back().y)
        Line(points.back().x, points.back().y, points.front().x, points.front().y);
}

void Graph::FloodFill(int x, int y, int border)
{
    if (!m_active)
        return;
    int seed_x = m_view.x1 + x;
    int seed_y = m_view.y1 + y;
    if (!drawable(seed_x, seed_y))
        return;
    auto border_colour = static_cast<uint8_t>(border & 15);
    uint8_t* pixels = screen();
    if (pixels[seed_y * SCREEN_WIDTH + seed_x] == border_colour)
        return;
    // A pixel once filled is never looked at again, so a fill colour equal to the border or a
    // pattern cannot make the fill run on or stop early. Pixels are marked with the fill's
    // number, so the marks need clearing only when the numbers wrap.
    if (m_flood_seen.empty() || ++m_flood_generation == 0) {
        m_flood_seen.assign(SCREEN_PIXELS, 0);
        m_flood_generation = 1;
    }
    const uint16_t mark = m_flood_generation;
    uint16_t* seen = m_flood_seen.data();
    std::vector<PointType>& stack = m_flood_stack;
    stack.clear();
    stack.push_back({seed_x, seed_y});
    while (!stack.empty()) {
        PointType p = stack.back();
        stack.pop_back();
        const uint8_t* row = pixels + p.y * SCREEN_WIDTH;
        uint16_t* row_seen = seen + p.y * SCREEN_WIDTH;
        auto open = [&](int sx) { return row_seen[sx] != mark && row[sx] != border_colour; };
        if (!open(p.x))
            continue;
        int left = p.x;
        while (left > m_clip_x1 && open(left - 1))
            --left;
        int right = p.x;
        while (right < m_clip_x2 && open(right + 1))
            ++right;
        std::fill(row_seen + left, row_seen + right + 1, mark);
        for (int ny : {p.y - 1, p.y + 1}) {
            if (ny < m_clip_y1 || ny > m_clip_y2)
                continue;
            const uint8_t* next = pixels + ny * SCREEN_WIDTH;
            const uint16_t* next_seen = seen + ny * SCREEN_WIDTH;
            bool in_run = false;
            for (int sx = left; sx <= right; ++sx) {
                bool o = next_seen[sx] != mark && next[sx] != border_colour;
                if (o && !in_run)
                    stack.push_back({sx, ny});
                in_run = o;
            }
        }
        hline_fill(p.y, left, right);
    }
}

}  // namespace pc
