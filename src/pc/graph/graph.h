// The BGI-style graphics library of the machine: the operations a DOS program linked against
// the graphics unit would call, with its defaults, its result codes and its refusals, drawing
// on the 640 x 480, 16-colour screen of the EGA/VGA driver. All of the library's state lives
// in a Graph object; it reaches the machine only through a GraphDevice.
//
// Coordinates given to drawing operations are relative to the viewport's top left corner; with
// clipping on, nothing is drawn outside the viewport, and nothing is ever drawn off the screen.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/graph/graph_device.h"

namespace pc {

class StrokedFont;

// Result codes (GraphResult).
namespace gr {
constexpr int OK = 0;
constexpr int NO_INIT_GRAPH = -1;
constexpr int NOT_DETECTED = -2;
constexpr int FILE_NOT_FOUND = -3;
constexpr int INVALID_DRIVER = -4;
constexpr int NO_LOAD_MEM = -5;
constexpr int NO_SCAN_MEM = -6;
constexpr int NO_FLOOD_MEM = -7;
constexpr int FONT_NOT_FOUND = -8;
constexpr int NO_FONT_MEM = -9;
constexpr int INVALID_MODE = -10;
constexpr int ERROR = -11;
constexpr int IO_ERROR = -12;
constexpr int INVALID_FONT = -13;
constexpr int INVALID_FONT_NUM = -14;
constexpr int INVALID_VERSION = -18;
}  // namespace gr

// Driver numbers as DetectGraph reports them, and the modes of the VGA driver.
namespace grdriver {
constexpr int DETECT = 0;
constexpr int CGA = 1;
constexpr int MCGA = 2;
constexpr int EGA = 3;
constexpr int EGA64 = 4;
constexpr int EGA_MONO = 5;
constexpr int IBM8514 = 6;
constexpr int HERC_MONO = 7;
constexpr int ATT400 = 8;
constexpr int VGA = 9;
constexpr int PC3270 = 10;
constexpr int EGA_HI = 1;
constexpr int CGA_HI = 4;
constexpr int VGA_HI = 2;
}  // namespace grdriver

constexpr int GRAPH_MAX_X = SCREEN_WIDTH - 1;
constexpr int GRAPH_MAX_Y = SCREEN_HEIGHT - 1;
constexpr int USER_FILL = 12;
constexpr int USER_BIT_LN = 4;
constexpr int THICK_WIDTH = 3;
constexpr int MAX_STROKED_FONT = 10;
constexpr int MAX_POLY_POINTS = 1000;

enum class WriteMode : uint8_t { copy = 0, xor_put = 1 };

// PutImage's modes: copy, exclusive-or, or, and, inverted copy.
enum class PutMode : uint8_t { copy = 0, xor_put = 1, or_put = 2, and_put = 3, not_put = 4 };

struct PointType {
    int x = 0;
    int y = 0;
};

struct ViewPortType {
    int x1 = 0, y1 = 0, x2 = GRAPH_MAX_X, y2 = GRAPH_MAX_Y;
    bool clip = true;
};

struct TextSettingsType {
    int font = 0;
    int direction = 0;
    int char_size = 1;
    int horiz = 0;  // 0 left, 1 centre, 2 right
    int vert = 2;   // 0 bottom, 1 centre, 2 top
};

struct LineSettingsType {
    int line_style = 0;
    uint16_t pattern = 0;
    int thickness = 1;
};

struct FillSettingsType {
    int pattern = 1;
    int color = 15;
};

// SetAllPalette's argument: the number of entries, then the EGA values; an entry with bit 7
// set leaves that colour as it is.
struct PaletteType {
    uint8_t size = 16;
    std::array<int8_t, 16> colors{};
};

using FillPatternType = std::array<uint8_t, 8>;

// The in-memory image of the library's EGA/VGA display driver, as RegisterBGIdriver takes it.
std::span<const uint8_t> egavga_driver_image();

class Graph {
public:
    explicit Graph(GraphDevice& device);
    ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // Set-up and results.
    int RegisterBGIdriver(std::span<const uint8_t> image);
    void DetectGraph(int& driver, int& mode);
    void InitGraph(int& driver, int& mode, std::string_view path);
    void CloseGraph();
    int GraphResult();
    // The message for a result code; file names in it are those of the last failure.
    std::string GraphErrorMsg(int code) const;
    void GraphDefaults();
    bool active() const { return m_active; }

    // Screen, viewport, state.
    int GetMaxX() const { return GRAPH_MAX_X; }
    int GetMaxY() const { return GRAPH_MAX_Y; }
    void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
    void GetViewSettings(ViewPortType& view) const { view = m_view; }
    void ClearViewPort();
    void ClearDevice();
    void SetWriteMode(int mode);
    void SetColor(uint16_t color) { m_color = color; }
    uint16_t GetColor() const { return m_color; }
    void SetFillStyle(int pattern, int color);
    void SetFillPattern(const FillPatternType& pattern, int color);
    void GetFillSettings(FillSettingsType& fill) const { fill = m_fill; }
    void SetLineStyle(int style, uint16_t pattern, int thickness);
    void GetLineSettings(LineSettingsType& line) const { line = m_line; }
    void SetPalette(int color_num, int color);
    void SetAllPalette(const PaletteType& palette);
    void GetPalette(PaletteType& palette) const { palette = m_palette; }

    // Position and lines.
    void MoveTo(int x, int y);
    int GetX() const { return m_cp.x; }
    int GetY() const { return m_cp.y; }
    void Line(int x1, int y1, int x2, int y2);
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2);
    void DrawPoly(std::span<const PointType> points);

    // Pixels and fills.
    void PutPixel(int x, int y, int color);
    int GetPixel(int x, int y) const;
    void Bar(int x1, int y1, int x2, int y2);
    void FillPoly(std::span<const PointType> points);
    void FloodFill(int x, int y, int border);

    // Curves.
    void SetAspectRatio(int x_asp, int y_asp);
    void GetAspectRatio(int& x_asp, int& y_asp) const;
    void Circle(int x, int y, int radius);
    void Arc(int x, int y, int start, int end, int radius);
    void Ellipse(int x, int y, int start, int end, int x_radius, int y_radius);
    void FillEllipse(int x, int y, int x_radius, int y_radius);
    void PieSlice(int x, int y, int start, int end, int radius);
    void Sector(int x, int y, int start, int end, int x_radius, int y_radius);

    // Image blocks.
    static uint16_t ImageSize(int x1, int y1, int x2, int y2);
    void GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> block) const;
    void PutImage(int x, int y, std::span<const uint8_t> block, int mode);

    // Text.
    void SetTextStyle(int font, int direction, int char_size);
    void SetTextJustify(int horiz, int vert);
    void GetTextSettings(TextSettingsType& text) const { text = m_text; }
    void OutTextXY(int x, int y, std::string_view text);
    void OutText(std::string_view text);
    int TextWidth(std::string_view text) const;
    int TextHeight(std::string_view text) const;

private:
    struct Span {
        int y, x1, x2;
    };

    // Pixel access in screen coordinates, limited to the drawable rectangle.
    uint8_t* screen() { return m_screen.data(); }
    bool drawable(int sx, int sy) const
    {
        return sx >= m_clip_x1 && sx <= m_clip_x2 && sy >= m_clip_y1 && sy <= m_clip_y2;
    }
    void plot(int sx, int sy, int colour);        // copy, clipped
    void plot_line_pixel(int sx, int sy);         // drawing colour, write mode, thickness
    void hline_fill(int sy, int sx1, int sx2);    // fill pattern, clipped
    void fill_spans(std::span<const Span> spans); // viewport-relative spans
    void update_clip();
    void bresenham(int x1, int y1, int x2, int y2, int thickness);
    void line_abs(int sx1, int sy1, int sx2, int sy2);
    void ellipse_points(int rx, int ry, std::vector<PointType>& quadrant) const;
    void arc_outline(int x, int y, int start, int end, int rx, int ry);
    void filled_slice(int x, int y, int start, int end, int rx, int ry, bool whole);
    int aspect_y(int radius) const;
    void draw_bitmap_text(int sx, int sy, std::string_view text);
    void draw_stroked_text(int sx, int sy, std::string_view text);
    const StrokedFont* stroked_font() const;
    bool load_font(int font);
    void set_error(int code) { m_result = code; }

    GraphDevice& m_device;
    std::span<uint8_t> m_screen;
    bool m_active = false;
    bool m_driver_registered = false;
    int m_result = gr::OK;
    uint8_t m_saved_mode = 3;
    std::string m_path;
    std::string m_error_name = "EGAVGA.BGI";

    ViewPortType m_view;
    int m_clip_x1 = 0, m_clip_y1 = 0, m_clip_x2 = GRAPH_MAX_X, m_clip_y2 = GRAPH_MAX_Y;
    PointType m_cp;
    uint16_t m_color = 15;
    WriteMode m_write_mode = WriteMode::copy;
    FillSettingsType m_fill;
    FillPatternType m_user_pattern{};
    LineSettingsType m_line;
    uint16_t m_line_bits = 0xffff;
    TextSettingsType m_text;
    PaletteType m_palette;
    int m_x_asp = 10000, m_y_asp = 10000;
    std::array<std::unique_ptr<StrokedFont>, MAX_STROKED_FONT + 1> m_fonts;
    std::vector<uint16_t> m_flood_seen;
    uint16_t m_flood_generation = 0;
    std::vector<PointType> m_flood_stack;
};

}  // namespace pc
