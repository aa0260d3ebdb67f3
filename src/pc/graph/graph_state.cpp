// Set-up of the library (driver registration, detection, start and end of graphics), result
// codes and their messages, and the settings every drawing operation reads.
#include <algorithm>
#include <cstring>

#include "pc/graph/graph.h"
#include "pc/graph/stroked_font.h"
#include "pc/video/vga_palettes.h"

namespace pc {

namespace {

constexpr uint8_t MODE_12H = 0x12;

// The display driver as the library holds it in memory: the driver file's signature and
// description, ended by Ctrl-Z, and the driver's name. The drawing code itself is the library's.
constexpr uint8_t DRIVER_IMAGE[] = {
    'p', 'k', 8, 8, 'B', 'G', 'I', ' ', 'D', 'e', 'v', 'i', 'c', 'e', ' ', 'D', 'r', 'i', 'v',
    'e', 'r', ' ', '(', 'E', 'G', 'A', 'V', 'G', 'A', ')', 0x1a, 'E', 'G', 'A', 'V', 'G', 'A'};
constexpr size_t DRIVER_SIGNATURE_BYTES = 4;
constexpr std::string_view DRIVER_NAME = "EGAVGA";

const char* driver_file_name(int driver)
{
    switch (driver) {
    case grdriver::CGA:
    case grdriver::MCGA: return "CGA.BGI";
    case grdriver::IBM8514: return "IBM8514.BGI";
    case grdriver::HERC_MONO: return "HERC.BGI";
    case grdriver::ATT400: return "ATT.BGI";
    case grdriver::PC3270: return "PC3270.BGI";
    default: return "EGAVGA.BGI";
    }
}

}  // namespace

std::span<const uint8_t> egavga_driver_image()
{
    return DRIVER_IMAGE;
}

Graph::Graph(GraphDevice& device) : m_device(device) {}

Graph::~Graph() = default;

int Graph::RegisterBGIdriver(std::span<const uint8_t> image)
{
    // A driver image is recognised by its signature and the name behind the description.
    auto end = std::find(image.begin(), image.end(), uint8_t{0x1a});
    bool valid = image.size() > DRIVER_SIGNATURE_BYTES &&
                 std::memcmp(image.data(), DRIVER_IMAGE, DRIVER_SIGNATURE_BYTES) == 0 &&
                 end != image.end() &&
                 static_cast<size_t>(image.end() - end - 1) >= DRIVER_NAME.size() &&
                 std::equal(DRIVER_NAME.begin(), DRIVER_NAME.end(), end + 1);
    if (!valid) {
        set_error(gr::INVALID_DRIVER);
        return gr::INVALID_DRIVER;
    }
    m_driver_registered = true;
    return grdriver::VGA;
}

void Graph::DetectGraph(int& driver, int& mode)
{
    driver = m_device.detect_adapter();
    switch (driver) {
    case grdriver::VGA: mode = grdriver::VGA_HI; break;
    case grdriver::EGA:
    case grdriver::EGA64: mode = grdriver::EGA_HI; break;
    case grdriver::CGA: mode = grdriver::CGA_HI; break;
    default:
        driver = gr::NOT_DETECTED;
        mode = 0;
        set_error(gr::NOT_DETECTED);
        break;
    }
}

void Graph::InitGraph(int& driver, int& mode, std::string_view path)
{
    m_path = std::string(path);
    if (driver == grdriver::DETECT) {
        DetectGraph(driver, mode);
        if (driver < 0)
            return;
    }
    int result = gr::OK;
    bool egavga = driver == grdriver::EGA || driver == grdriver::EGA64 ||
                  driver == grdriver::EGA_MONO || driver == grdriver::VGA;
    if (driver < grdriver::CGA || driver > grdriver::PC3270)
        result = gr::INVALID_DRIVER;
    else if (!egavga || !m_driver_registered)
        // Drivers are never loaded from disk: only the registered one can start.
        result = gr::FILE_NOT_FOUND;
    else if (driver != grdriver::VGA || mode != grdriver::VGA_HI)
        // Only the 640 x 480 mode of the family is built into the machine.
        result = gr::INVALID_MODE;
    if (result != gr::OK) {
        m_error_name = driver_file_name(driver);
        set_error(result);
        driver = result;
        return;
    }
    m_saved_mode = m_device.video_mode();
    m_device.set_video_mode(MODE_12H);
    m_screen = m_device.screen();
    m_active = m_screen.size() >= static_cast<size_t>(SCREEN_PIXELS);
    if (!m_active) {
        set_error(gr::NOT_DETECTED);
        driver = gr::NOT_DETECTED;
        return;
    }
    GraphDefaults();
    ClearDevice();
    m_result = gr::OK;
}

void Graph::CloseGraph()
{
    if (!m_active)
        return;
    m_active = false;
    m_screen = {};
    for (auto& font : m_fonts)
        font.reset();
    m_device.set_video_mode(m_saved_mode);
}

int Graph::GraphResult()
{
    int result = m_result;
    m_result = gr::OK;
    return result;
}

std::string Graph::GraphErrorMsg(int code) const
{
    std::string name = "(" + m_error_name + ")";
    switch (code) {
    case gr::OK: return "No error";
    case gr::NO_INIT_GRAPH: return "(BGI) graphics not installed";
    case gr::NOT_DETECTED: return "Graphics hardware not detected";
    case gr::FILE_NOT_FOUND: return "Device driver file not found " + name;
    case gr::INVALID_DRIVER: return "Invalid device driver file " + name;
    case gr::NO_LOAD_MEM: return "Not enough memory to load driver";
    case gr::NO_SCAN_MEM: return "Out of memory in scan fill";
    case gr::NO_FLOOD_MEM: return "Out of memory in flood fill";
    case gr::FONT_NOT_FOUND: return "Font file not found " + name;
    case gr::NO_FONT_MEM: return "Not enough memory to load font";
    case gr::INVALID_MODE: return "Invalid graphics mode for selected driver";
    case gr::ERROR: return "Graphics error";
    case gr::IO_ERROR: return "Graphics I/O error";
    case gr::INVALID_FONT: return "Invalid font file " + name;
    case gr::INVALID_FONT_NUM: return "Invalid font number";
    case gr::INVALID_VERSION: return "Invalid version";
    default: return "Graphics error (" + std::to_string(code) + ")";
    }
}

void Graph::GraphDefaults()
{
    m_view = ViewPortType{};
    update_clip();
    m_cp = {};
    m_color = 15;
    m_write_mode = WriteMode::copy;
    m_fill = FillSettingsType{};
    m_user_pattern.fill(0xff);
    m_line = LineSettingsType{};
    m_line_bits = 0xffff;
    m_text = TextSettingsType{};
    m_x_asp = m_y_asp = 10000;
    PaletteType palette;
    for (size_t i = 0; i < palette.colors.size(); ++i)
        palette.colors[i] = static_cast<int8_t>(EGA_ATTRIBUTE_PALETTE[i]);
    SetAllPalette(palette);
}

void Graph::update_clip()
{
    if (m_view.clip) {
        m_clip_x1 = m_view.x1;
        m_clip_y1 = m_view.y1;
        m_clip_x2 = m_view.x2;
        m_clip_y2 = m_view.y2;
    } else {
        m_clip_x1 = m_clip_y1 = 0;
        m_clip_x2 = GRAPH_MAX_X;
        m_clip_y2 = GRAPH_MAX_Y;
    }
}

void Graph::SetViewPort(int x1, int y1, int x2, int y2, bool clip)
{
    if (x1 < 0 || y1 < 0 || x2 > GRAPH_MAX_X || y2 > GRAPH_MAX_Y || x2 < x1 || y2 < y1) {
        set_error(gr::ERROR);
        return;
    }
    m_view = {x1, y1, x2, y2, clip};
    update_clip();
    m_cp = {};
}

void Graph::ClearViewPort()
{
    if (!m_active)
        return;
    for (int sy = m_view.y1; sy <= m_view.y2; ++sy)
        std::memset(screen() + sy * SCREEN_WIDTH + m_view.x1, 0, m_view.x2 - m_view.x1 + 1);
    m_cp = {};
}

void Graph::ClearDevice()
{
    if (!m_active)
        return;
    std::memset(screen(), 0, SCREEN_PIXELS);
    m_cp = {};
}

void Graph::SetWriteMode(int mode)
{
    // Only copy and exclusive-or apply to lines; other values leave the mode as it is.
    if (mode == 0 || mode == 1)
        m_write_mode = static_cast<WriteMode>(mode);
}

void Graph::SetFillStyle(int pattern, int color)
{
    if (pattern < 0 || pattern >= USER_FILL) {
        set_error(gr::ERROR);
        return;
    }
    m_fill = {pattern, color};
}

void Graph::SetFillPattern(const FillPatternType& pattern, int color)
{
    if (color < 0 || color > 15) {
        set_error(gr::ERROR);
        return;
    }
    m_user_pattern = pattern;
    m_fill = {USER_FILL, color};
}

void Graph::SetLineStyle(int style, uint16_t pattern, int thickness)
{
    static constexpr uint16_t STYLE_BITS[] = {0xffff, 0xcccc, 0xfc78, 0xf8f8};
    if (style < 0 || style > USER_BIT_LN || thickness < 0 || thickness > THICK_WIDTH) {
        set_error(gr::ERROR);
        return;
    }
    m_line = {style, pattern, thickness};
    m_line_bits = style == USER_BIT_LN ? pattern : STYLE_BITS[style];
}

void Graph::SetPalette(int color_num, int color)
{
    auto value = static_cast<int8_t>(color);
    if (color_num < 0 || color_num > 15 || value < 0)
        return;
    m_palette.colors[color_num] = static_cast<int8_t>(value & 0x3f);
    if (m_active)
        m_device.set_palette_register(color_num, static_cast<uint8_t>(value & 0x3f));
}

void Graph::SetAllPalette(const PaletteType& palette)
{
    int count = std::min<int>(palette.size, 16);
    for (int i = 0; i < count; ++i)
        SetPalette(i, palette.colors[i]);
}

void Graph::MoveTo(int x, int y)
{
    m_cp = {x, y};
}

void Graph::SetAspectRatio(int x_asp, int y_asp)
{
    if (x_asp > 0 && y_asp > 0) {
        m_x_asp = x_asp;
        m_y_asp = y_asp;
    }
}

void Graph::GetAspectRatio(int& x_asp, int& y_asp) const
{
    x_asp = m_x_asp;
    y_asp = m_y_asp;
}

void Graph::plot(int sx, int sy, int colour)
{
    if (drawable(sx, sy))
        screen()[sy * SCREEN_WIDTH + sx] = static_cast<uint8_t>(colour & 15);
}

void Graph::PutPixel(int x, int y, int color)
{
    if (m_active)
        plot(m_view.x1 + x, m_view.y1 + y, color);
}

int Graph::GetPixel(int x, int y) const
{
    int sx = m_view.x1 + x;
    int sy = m_view.y1 + y;
    if (!m_active || sx < 0 || sy < 0 || sx > GRAPH_MAX_X || sy > GRAPH_MAX_Y)
        return 0;
    return m_screen[sy * SCREEN_WIDTH + sx];
}

}  // namespace pc
