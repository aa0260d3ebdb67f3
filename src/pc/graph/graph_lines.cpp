// Lines: Bresenham's algorithm with the 16-bit line-style pattern (bit 15 for the first pixel,
// starting afresh with every line), thick lines three pixels across the minor axis, and the
// copy and exclusive-or write modes.
#include <cstdlib>

#include "pc/graph/graph.h"

namespace pc {

void Graph::plot_line_pixel(int sx, int sy)
{
    if (!drawable(sx, sy))
        return;
    uint8_t& pixel = screen()[sy * SCREEN_WIDTH + sx];
    auto colour = static_cast<uint8_t>(m_color & 15);
    if (m_write_mode == WriteMode::xor_put)
        pixel ^= colour;
    else
        pixel = colour;
}

void Graph::bresenham(int x1, int y1, int x2, int y2, int thickness)
{
    int dx = std::abs(x2 - x1);
    int dy = std::abs(y2 - y1);
    int step_x = x1 < x2 ? 1 : -1;
    int step_y = y1 < y2 ? 1 : -1;
    bool x_major = dx >= dy;
    int err = (x_major ? dx : dy) / 2;
    int count = (x_major ? dx : dy) + 1;
    int x = x1;
    int y = y1;
    bool thick = thickness == THICK_WIDTH;
    for (int i = 0; i < count; ++i) {
        if ((m_line_bits >> (15 - (i & 15))) & 1) {
            plot_line_pixel(x, y);
            if (thick) {
                // The width grows across the minor axis, as the original library does it.
                if (x_major) {
                    plot_line_pixel(x, y - 1);
                    plot_line_pixel(x, y + 1);
                } else {
                    plot_line_pixel(x - 1, y);
                    plot_line_pixel(x + 1, y);
                }
            }
        }
        if (x_major) {
            x += step_x;
            err -= dy;
            if (err < 0) {
                err += dx;
                y += step_y;
            }
        } else {
            y += step_y;
            err -= dx;
            if (err < 0) {
                err += dy;
                x += step_x;
            }
        }
    }
}

void Graph::line_abs(int sx1, int sy1, int sx2, int sy2)
{
    if (!m_active)
        return;
    // Nothing of a line wholly on one side of the drawable area can show.
    int pad = m_line.thickness == THICK_WIDTH ? 1 : 0;
    if ((sx1 < m_clip_x1 - pad && sx2 < m_clip_x1 - pad) ||
        (sx1 > m_clip_x2 + pad && sx2 > m_clip_x2 + pad) ||
        (sy1 < m_clip_y1 - pad && sy2 < m_clip_y1 - pad) ||
        (sy1 > m_clip_y2 + pad && sy2 > m_clip_y2 + pad))
        return;
    bresenham(sx1, sy1, sx2, sy2, m_line.thickness);
}

void Graph::Line(int x1, int y1, int x2, int y2)
{
    line_abs(m_view.x1 + x1, m_view.y1 + y1, m_view.x1 + x2, m_view.y1 + y2);
}

void Graph::LineTo(int x, int y)
{
    Line(m_cp.x, m_cp.y, x, y);
    m_cp = {x, y};
}

void Graph::Rectangle(int x1, int y1, int x2, int y2)
{
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
}

void Graph::DrawPoly(std::span<const PointType> points)
{
    if (points.size() > static_cast<size_t>(MAX_POLY_POINTS)) {
        set_error(gr::ERROR);
        return;
    }
    if (points.size() == 1)
        Line(points[0].x, points[0].y, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
}

}  // namespace pc
