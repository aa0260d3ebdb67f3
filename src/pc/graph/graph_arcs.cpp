// Circles, arcs, ellipses and slices. One quarter of the outline is computed, 8-connected, and
// mirrored into the other three, so outlines are symmetric and close without gaps; fills use
// the same quarter for their row widths, so a filled shape meets its outline exactly.
//
// Angles are in degrees, 0 at three o'clock, counter-clockwise, and measured on the ellipse's
// own parameter (a point at angle a lies at x + rx cos a, y - ry sin a).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pc/graph/graph.h"

namespace pc {

namespace {

constexpr double PI = 3.14159265358979323846;

struct AngleRange {
    double start = 0;
    double end = 360;
    bool whole = true;
};

// The start angle is taken modulo 360, the end angle too unless it is exactly 360; the curve
// runs from the smaller to the larger.
AngleRange normalise_angles(int start, int end)
{
    int s = ((start % 360) + 360) % 360;
    int e = end == 360 ? 360 : ((end % 360) + 360) % 360;
    if (s > e)
        std::swap(s, e);
    return {static_cast<double>(s), static_cast<double>(e), s == 0 && e == 360};
}

// The parameter angle of an offset (dx right, dy up) on an ellipse with radii rx and ry.
double parameter_angle(int dx, int dy, int rx, int ry)
{
    double a = std::atan2(static_cast<double>(dy) * rx, static_cast<double>(dx) * ry) * 180.0 / PI;
    return a < 0 ? a + 360.0 : a;
}

bool in_range(const AngleRange& range, double angle)
{
    constexpr double SLACK = 1e-9;
    return range.whole || (angle >= range.start - SLACK && angle <= range.end + SLACK);
}

}  // namespace

int Graph::aspect_y(int radius) const
{
    return static_cast<int>((static_cast<int64_t>(radius) * m_x_asp + m_y_asp / 2) / m_y_asp);
}

void Graph::ellipse_points(int rx, int ry, std::vector<PointType>& quadrant) const
{
    quadrant.clear();
    if (rx == 0 || ry == 0) {
        for (int dx = 0; dx <= rx; ++dx)
            quadrant.push_back({dx, 0});
        for (int dy = 1; dy <= ry; ++dy)
            quadrant.push_back({0, dy});
        return;
    }
    double rx2 = static_cast<double>(rx) * rx;
    double ry2 = static_cast<double>(ry) * ry;
    double diagonal = std::sqrt(rx2 + ry2);
    // Where the outline is steeper than 45 degrees it is sampled row by row, elsewhere column
    // by column; the two parts meet where the slope is 1, and each runs one step past it so
    // that rounding on both sides cannot leave a gap between them.
    int rows = std::min(ry, static_cast<int>(std::floor(ry2 / diagonal)) + 1);
    int columns = std::min(rx, static_cast<int>(std::floor(rx2 / diagonal)) + 1);
    for (int dy = 0; dy <= rows; ++dy) {
        double t = 1.0 - static_cast<double>(dy) * dy / ry2;
        quadrant.push_back({static_cast<int>(std::lround(rx * std::sqrt(std::max(t, 0.0)))), dy});
    }
    for (int dx = columns; dx >= 0; --dx) {
        double t = 1.0 - static_cast<double>(dx) * dx / rx2;
        quadrant.push_back({dx, static_cast<int>(std::lround(ry * std::sqrt(std::max(t, 0.0))))});
    }
}

void Graph::arc_outline(int x, int y, int start, int end, int rx, int ry)
{
    if (!m_active)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    AngleRange range = normalise_angles(start, end);
    int cx = m_view.x1 + x;
    int cy = m_view.y1 + y;
    if (cx + rx + 1 < m_clip_x1 || cx - rx - 1 > m_clip_x2 || cy + ry + 1 < m_clip_y1 ||
        cy - ry - 1 > m_clip_y2)
        return;
    std::vector<PointType> quadrant;
    ellipse_points(rx, ry, quadrant);
    auto colour = static_cast<int>(m_color & 15);
    bool thick = m_line.thickness == THICK_WIDTH;
    auto put = [&](int sx, int sy) {
        plot(sx, sy, colour);
        if (thick) {
            plot(sx - 1, sy, colour);
            plot(sx + 1, sy, colour);
            plot(sx, sy - 1, colour);
            plot(sx, sy + 1, colour);
        }
    };
    for (const PointType& p : quadrant) {
        const int signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (const auto& s : signs) {
            int dx = p.x * s[0];
            int dy = p.y * s[1];
            if (in_range(range, parameter_angle(dx, dy, rx, ry)))
                put(cx + dx, cy - dy);
        }
    }
}

void Graph::Circle(int x, int y, int radius)
{
    radius = std::abs(radius);
    arc_outline(x, y, 0, 360, radius, aspect_y(radius));
}

void Graph::Arc(int x, int y, int start, int end, int radius)
{
    radius = std::abs(radius);
    arc_outline(x, y, start, end, radius, aspect_y(radius));
}

void Graph::Ellipse(int x, int y, int start, int end, int x_radius, int y_radius)
{
    arc_outline(x, y, start, end, x_radius, y_radius);
}

void Graph::filled_slice(int x, int y, int start, int end, int rx, int ry, bool whole)
{
    if (!m_active)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    AngleRange range = whole ? AngleRange{} : normalise_angles(start, end);
    std::vector<PointType> quadrant;
    ellipse_points(rx, ry, quadrant);
    // The widest outline point of each row bounds the fill in that row.
    std::vector<int> half_width(ry + 1, 0);
    for (const PointType& p : quadrant)
        half_width[p.y] = std::max(half_width[p.y], p.x);
    int cx = m_view.x1 + x;
    int cy = m_view.y1 + y;
    int first = std::max(-ry, m_clip_y1 - cy);
    int last = std::min(ry, m_clip_y2 - cy);
    for (int dy = first; dy <= last; ++dy) {
        int w = half_width[std::abs(dy)];
        if (range.whole) {
            hline_fill(cy + dy, cx - w, cx + w);
            continue;
        }
        int lo = std::max(-w, m_clip_x1 - cx);
        int hi = std::min(w, m_clip_x2 - cx);
        int run_start = 0;
        bool in_run = false;
        for (int dx = lo; dx <= hi + 1; ++dx) {
            bool inside = dx <= hi && in_range(range, parameter_angle(dx, -dy, rx, ry));
            if (inside && !in_run)
                run_start = dx;
            else if (!inside && in_run)
                hline_fill(cy + dy, cx + run_start, cx + dx - 1);
            in_run = inside;
        }
    }
    // Outlines of filled shapes ignore the write mode.
    WriteMode mode = m_write_mode;
    m_write_mode = WriteMode::copy;
    arc_outline(x, y, start, end, rx, ry);
    if (!range.whole) {
        double s = range.start * PI / 180.0;
        double e = range.end * PI / 180.0;
        Line(x, y, x + static_cast<int>(std::lround(rx * std::cos(s))),
             y - static_cast<int>(std::lround(ry * std::sin(s))));
        Line(x, y, x + static_cast<int>(std::lround(rx * std::cos(e))),
             y - static_cast<int>(std::lround(ry * std::sin(e))));
    }
    m_write_mode = mode;
}

void Graph::FillEllipse(int x, int y, int x_radius, int y_radius)
{
    filled_slice(x, y, 0, 360, x_radius, y_radius, true);
}

void Graph::PieSlice(int x, int y, int start, int end, int radius)
{
    radius = std::abs(radius);
    filled_slice(x, y, start, end, radius, aspect_y(radius), false);
}

void Graph::Sector(int x, int y, int start, int end, int x_radius, int y_radius)
{
    filled_slice(x, y, start, end, x_radius, y_radius, false);
}

}  // namespace pc
