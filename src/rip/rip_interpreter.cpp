#include "rip/rip_interpreter.h"

#include <algorithm>
#include <array>

#include "pc/graph/graph.h"
#include "rip/rip_params.h"

namespace qm {

namespace {

struct Command {
    RipState& state;
    pc::Graph& graph;
    RipFiles& files;
    std::string_view text;

    // A parameter passed where the library takes a signed integer (coordinates, modes).
    int coord(int position, int width = 2) const
    {
        return static_cast<int16_t>(rip_param(text, position, width));
    }
    // A parameter passed where the library takes a word (colours, radii, angles, styles).
    int word(int position, int width = 2) const { return rip_param(text, position, width); }
    uint8_t low_byte(int position) const { return static_cast<uint8_t>(rip_param(text, position, 2)); }
    std::string_view rest(size_t position) const
    {
        return text.size() >= position ? text.substr(position - 1) : std::string_view{};
    }
};

void rip_reset_windows(Command& c)
{
    c.graph.SetViewPort(0, 0, c.graph.GetMaxX(), c.graph.GetMaxY(), true);
    c.graph.ClearDevice();
    rip_clear_clipboard(c.state);
}

void rip_fill_pattern(Command& c)
{
    pc::FillPatternType pattern;
    for (int row = 0; row < 8; ++row)
        pattern[row] = c.low_byte(2 + 2 * row);
    c.graph.SetFillPattern(pattern, c.word(18));
}

void rip_set_palette(Command& c)
{
    pc::PaletteType palette;
    for (int k = 0; k < 16; ++k)
        palette.colors[k] = static_cast<int8_t>(c.low_byte(2 * k + 2));
    c.graph.SetAllPalette(palette);
}

// P (closed outline), p (filled) and l (open line). A count of 0 draws nothing: there is no
// first point to close the figure with. Counts above the point list's 200 keep 200 points.
void rip_polygon(Command& c)
{
    int count = std::min(c.word(2), RIP_MAX_POINTS);
    if (count == 0)
        return;
    std::array<pc::PointType, RIP_MAX_POINTS + 1> points;
    for (int i = 1; i <= count; ++i)
        points[i - 1] = {c.coord(4 * i), c.coord(4 * i + 2)};
    char kind = c.text[0];
    if (kind == 'l') {
        c.graph.DrawPoly(std::span(points.data(), count));
        return;
    }
    points[count] = points[0];
    auto closed = std::span(points.data(), count + 1);
    if (kind == 'P')
        c.graph.DrawPoly(closed);
    else
        c.graph.FillPoly(closed);
}

// A negative count (only possible with characters outside the digit table) would never reach
// the end of the curve; it draws nothing, as a count of 0 does.
void rip_bezier(Command& c)
{
    int xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = c.coord(2 + 4 * i);
        ys[i] = c.coord(4 + 4 * i);
    }
    int count = c.coord(18);
    if (count <= 0)
        return;
    double step = 1.0 / count;
    c.graph.MoveTo(xs[0], ys[0]);
    for (double t = 0; t < 1; t += step) {
        double u = 1 - t;
        double a = u * u * u, b = 3 * t * u * u, d = 3 * t * t * u, e = t * t * t;
        double x = a * xs[0] + b * xs[1] + d * xs[2] + e * xs[3];
        double y = a * ys[0] + b * ys[1] + d * ys[2] + e * ys[3];
        c.graph.LineTo(static_cast<int>(x), static_cast<int>(y));
    }
    c.graph.LineTo(xs[3], ys[3]);
}

// A rectangle whose block would reach 64 KB cannot be held: the clipboard stays empty.
void rip_get_image(Command& c)
{
    rip_clear_clipboard(c.state);
    int x0 = c.coord(3), y0 = c.coord(5), x1 = c.coord(7), y1 = c.coord(9);
    uint16_t size = pc::Graph::ImageSize(x0, y0, x1, y1);
    if (size == 0)
        return;
    c.state.clipboard.assign(size, 0);
    c.graph.GetImage(x0, y0, x1, y1, c.state.clipboard);
}

void rip_put_image(Command& c)
{
    if (!c.state.clipboard.empty())
        c.graph.PutImage(c.coord(3), c.coord(5), c.state.clipboard, c.word(7));
}

// The rectangle moves vertically only, widened to whole bytes of the planes; one too large to
// hold in a block (64 KB) is not copied.
void rip_copy_region(Command& c)
{
    int x0 = c.coord(3), y0 = c.coord(5), x1 = c.coord(7), y1 = c.coord(9);
    int dest_y = c.coord(13);
    x0 &= ~7;
    if (x1 % 8 != 0)
        x1 = (x1 | 7) + 1;
    uint16_t size = pc::Graph::ImageSize(x0, y0, x1, y1);
    if (size == 0)
        return;
    std::vector<uint8_t> block(size);
    c.graph.GetImage(x0, y0, x1, y1, block);
    c.graph.PutImage(x0, dest_y, block, 0);
}

void rip_load_icon(Command& c)
{
    int x = c.coord(3), y = c.coord(5);
    int mode = c.word(7);
    bool to_clipboard = c.word(9, 1) == 1;
    std::string_view name = c.rest(12);
    if (!c.files.file_exists(name)) {
        if (to_clipboard)
            rip_clear_clipboard(c.state);
        uint16_t colour = c.graph.GetColor();
        pc::TextSettingsType text;
        c.graph.GetTextSettings(text);
        c.graph.SetTextStyle(0, 0, 1);
        c.graph.SetColor(15);
        c.graph.OutTextXY(x, y, name);
        c.graph.OutTextXY(x, y + c.graph.TextHeight(name), "not found");
        c.graph.SetColor(colour);
        c.graph.SetTextStyle(text.font, text.direction, text.char_size);
        return;
    }
    std::vector<uint8_t> block;
    // An icon of 64 KB or more is no image block of this library: it is left alone.
    if (!c.files.read_file(name, block))
        return;
    c.graph.PutImage(x, y, block, mode);
    if (to_clipboard)
        c.state.clipboard = std::move(block);
}

void level0(Command& c)
{
    pc::Graph& g = c.graph;
    switch (c.text[0]) {
    case 'W': g.SetWriteMode(c.coord(2)); break;
    case 'S': g.SetFillStyle(c.word(2), c.word(4)); break;
    case 'E': g.ClearViewPort(); break;
    case 'v': g.SetViewPort(c.coord(2), c.coord(4), c.coord(6), c.coord(8), true); break;
    case 'c':
        c.state.draw_color = static_cast<int16_t>(c.coord(2));
        g.SetColor(static_cast<uint16_t>(c.word(2)));
        break;
    case 'Y': g.SetTextStyle(c.word(2), c.word(4), c.word(6)); break;
    case 's': rip_fill_pattern(c); break;
    case 'Q': rip_set_palette(c); break;
    case '@': g.OutTextXY(c.coord(2), c.coord(4), c.rest(6)); break;
    case 'F': g.FloodFill(c.coord(2), c.coord(4), c.word(6)); break;
    case 'C': g.Circle(c.coord(2), c.coord(4), c.word(6)); break;
    case 'B': g.Bar(c.coord(2), c.coord(4), c.coord(6), c.coord(8)); break;
    case 'A': g.Arc(c.coord(2), c.coord(4), c.word(6), c.word(8), c.word(10)); break;
    case 'I': g.PieSlice(c.coord(2), c.coord(4), c.word(6), c.word(8), c.word(10)); break;
    case 'i':
        g.Sector(c.coord(2), c.coord(4), c.word(6), c.word(8), c.word(10), c.word(12));
        break;
    case 'L': g.Line(c.coord(2), c.coord(4), c.coord(6), c.coord(8)); break;
    case 'R': g.Rectangle(c.coord(2), c.coord(4), c.coord(6), c.coord(8)); break;
    case 'o': g.FillEllipse(c.coord(2), c.coord(4), c.word(6), c.word(8)); break;
    case 'O':
    case 'V':
        g.Ellipse(c.coord(2), c.coord(4), c.word(6), c.word(8), c.word(10), c.word(12));
        break;
    case 'P':
    case 'p':
    case 'l': rip_polygon(c); break;
    case 'X': g.PutPixel(c.coord(2), c.coord(4), static_cast<uint16_t>(c.state.draw_color)); break;
    case 'a': g.SetPalette(c.word(2), static_cast<int8_t>(c.low_byte(4))); break;
    case '=': g.SetLineStyle(c.word(2), static_cast<uint16_t>(c.word(4, 4)), c.word(8)); break;
    case 'Z': rip_bezier(c); break;
    default: break;
    }
}

void level1(Command& c)
{
    if (c.text.size() < 2)
        return;
    switch (c.text[1]) {
    case 'C': rip_get_image(c); break;
    case 'P': rip_put_image(c); break;
    case 'I': rip_load_icon(c); break;
    case 'G': rip_copy_region(c); break;
    default: break;
    }
}

}  // namespace

void rip_clear_clipboard(RipState& state)
{
    state.clipboard.clear();
    state.clipboard.shrink_to_fit();
}

void rip_execute(RipState& state, pc::Graph& graph, RipFiles& files, std::string_view command)
{
    if (command.empty())
        return;
    Command c{state, graph, files, command};
    if (command == "*")
        rip_reset_windows(c);
    else if (command[0] == '1')
        level1(c);
    else
        level0(c);
}

}  // namespace qm
