// The text-art viewer on the machine: the file through DOS, the picture into text memory, the
// DAC, the attribute controller's blink bit and the CRTC's offset and start address through
// their ports and the video BIOS, and the browsing loop.
#include "textart/text_art_view.h"

#include <algorithm>
#include <cstdio>

#include "pc/machine.h"
#include "shell/program.h"
#include "textart/adf_decode.h"
#include "textart/code_translator.h"
#include "textart/text_art_decode.h"
#include "textart/text_art_font.h"
#include "textview/text_view.h"
#include "textview/vga_registers.h"

namespace qm {
namespace {

//  3C8h DAC write index, 3C9h DAC data: red, green, blue, six bits each, index advancing
//  3D4h index 13h  Offset             words (two cells) from one row to the next
constexpr uint16_t DAC_WRITE_INDEX = 0x3c8;
constexpr uint16_t DAC_DATA = 0x3c9;
constexpr uint8_t CRTC_OFFSET = 0x13;
constexpr uint8_t CRTC_PRESET_ROW_SCAN = 0x08;
//  3D4h index 12h  Vertical Display End  bits 0-7 of the last shown scan line
//  3D4h index 07h  Overflow              -x----x- its bits 9 and 8
//  3D4h index 11h  Vertical Retrace End  x------- protects registers 00h-07h
constexpr uint8_t CRTC_OVERFLOW = 0x07;
constexpr uint8_t CRTC_VERTICAL_RETRACE_END = 0x11;
constexpr uint8_t CRTC_VERTICAL_DISPLAY_END = 0x12;
constexpr uint8_t CRTC_PROTECT = 0x80;
constexpr uint8_t SEQUENCER_CLOCKING_MODE = 0x01;
constexpr uint8_t EIGHT_DOT_CHARACTERS = 0x01;
constexpr int TEXT_MEMORY_CELLS = static_cast<int>(pc::TEXT_MEMORY_BYTES / 2);
// Cells outside the picture: black.
constexpr uint8_t OUTSIDE_ATTRIBUTE = 0x00;

constexpr uint8_t KEY_ESCAPE = 27;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_PAGE_UP = 0x49;
constexpr uint8_t SCAN_LEFT = 0x4b;
constexpr uint8_t SCAN_RIGHT = 0x4d;
constexpr uint8_t SCAN_END = 0x4f;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PAGE_DOWN = 0x51;

// The mouse is read as motion: its position is put back in the middle after each look.
constexpr int MOUSE_CENTRE_X = 320;
constexpr int MOUSE_CENTRE_Y = 100;
constexpr int MOUSE_UNITS_PER_COLUMN = 8;

// The scan lines the display shows: the vertical display end plus one.
int shown_scan_lines(pc::Machine& machine)
{
    const int overflow = crtc_read(machine, CRTC_OVERFLOW);
    return (crtc_read(machine, CRTC_VERTICAL_DISPLAY_END) | ((overflow & 0x02) << 7) | ((overflow & 0x40) << 3)) + 1;
}

// Ends the display after scan line `last` (10 bits).
void set_vertical_display_end(pc::Machine& machine, int last)
{
    const uint8_t retrace_end = crtc_read(machine, CRTC_VERTICAL_RETRACE_END);
    crtc_write(machine, CRTC_VERTICAL_RETRACE_END, static_cast<uint8_t>(retrace_end & ~CRTC_PROTECT));
    crtc_write(machine, CRTC_VERTICAL_DISPLAY_END, static_cast<uint8_t>(last & 0xff));
    const uint8_t overflow = crtc_read(machine, CRTC_OVERFLOW);
    crtc_write(machine, CRTC_OVERFLOW,
               static_cast<uint8_t>((overflow & ~0x42) | ((last >> 7) & 0x02) | ((last >> 3) & 0x40)));
    crtc_write(machine, CRTC_VERTICAL_RETRACE_END, retrace_end);
}

}  // namespace

std::optional<std::vector<uint8_t>> read_text_art_file(pc::Dos& dos, const std::string& full_name)
{
    uint16_t handle = 0;
    if (dos.open(full_name, 0, handle) != pc::dos_error::NONE)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 32768> chunk;
    bool ok = true;
    for (;;) {
        uint16_t count = 0;
        if (dos.read(handle, chunk, count) != pc::dos_error::NONE) {
            ok = false;
            break;
        }
        if (count == 0)
            break;
        if (bytes.size() + count > TEXTART_MAX_FILE_BYTES) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + count);
    }
    dos.close(handle);
    if (!ok)
        return std::nullopt;
    return bytes;
}

void load_text_art_window(pc::Vga& vga, const TextArtScreen& screen, const TextArtLayout& layout, int window_base)
{
    for (int r = 0; r < layout.window_rows; ++r) {
        const int row = window_base + r;
        uint8_t* dst = vga.text.data() + static_cast<size_t>(r + 1) * static_cast<size_t>(layout.stride) * 2;
        for (int c = 0; c < layout.stride; ++c) {
            const bool inside = row < screen.height && c < screen.width;
            dst[c * 2] = inside ? screen.character(c, row) : ' ';
            dst[c * 2 + 1] = inside ? screen.attribute(c, row) : OUTSIDE_ATTRIBUTE;
        }
    }
}

namespace {

void load_palette(pc::Machine& machine, const std::array<uint8_t, TEXTART_PALETTE_BYTES>& palette)
{
    // Mode 3 leaves the attribute controller's palette registers pointing colour i at DAC
    // entry EGA_DEFAULT_DAC_INDEX[i]; those entries take the picture's colours.
    for (size_t i = 0; i < EGA_DEFAULT_DAC_INDEX.size(); ++i) {
        machine.out(DAC_WRITE_INDEX, EGA_DEFAULT_DAC_INDEX[i]);
        for (size_t c = 0; c < 3; ++c)
            machine.out(DAC_DATA, palette[i * 3 + c]);
    }
}

}  // namespace

void set_text_art_start(pc::Machine& machine, uint16_t start)
{
    set_start_address(machine, start);
}

TextArtLayout set_up_text_art_mode(Program& program, const TextArtScreen& screen, const TextArtLayout& layout)
{
    pc::Machine& machine = program.machine;
    pc::Regs regs;
    regs.ax = 0x0003;
    machine.int86(0x10, regs);
    if (screen.font)
        load_text_art_font(machine, *screen.font);
    program.console.cursor_off();
    if (screen.ice) {
        regs = {};
        regs.ax = 0x1003;  // attribute bit 7: bright background
        machine.int86(0x10, regs);
    }
    if (screen.palette)
        load_palette(machine, *screen.palette);
    if (screen.cell_width == 8) {
        //  3C4h index 01h  Clocking Mode  -------x 8-dot characters
        sequencer_set_bits(machine, SEQUENCER_CLOCKING_MODE, EIGHT_DOT_CHARACTERS);
    }
    crtc_write(machine, CRTC_OFFSET, static_cast<uint8_t>(layout.stride / 2));
    crtc_write(machine, CRTC_PRESET_ROW_SCAN, 0);

    // The rows the font fitted the screen to: the scan lines a row (AX=1130h gives them in
    // CX) into the lines shown (not AX=1130h's DL, eight bits, too few for 400 rows of one
    // line). A short font may give more rows than the memory's window holds with the status
    // row (32 rows of 510 cells): the display then ends below the rows the memory holds.
    TextArtLayout fitted = layout;
    regs = {};
    regs.ax = 0x1130;
    machine.int86(0x10, regs);
    fitted.cell_height = std::max<int>(regs.cx, 1);
    const int font_rows = shown_scan_lines(machine) / fitted.cell_height;
    const int screen_rows = std::clamp(font_rows, 2, layout.window_rows + 1);
    fitted.view_rows = screen_rows - 1;
    if (screen_rows < font_rows)
        set_vertical_display_end(machine, screen_rows * fitted.cell_height - 1);
    return fitted;
}

void set_text_art_split(pc::Machine& machine, const TextArtLayout& layout)
{
    // As in the text viewer: the split falls on the last row's first scan line (384 of 400
    // for 25 rows of 16), and the lines below it show memory row 0.
    set_line_compare(machine, layout.view_rows * layout.cell_height);
}

namespace {

void draw_status(Program& program, const std::string& name, const TextArtScreen& screen,
                 const TextArtPosition& position, const TextArtLayout& layout)
{
    // Under a 512-glyph font attribute bit 3 picks the second half: the bar keeps to the first.
    const bool two_fonts = screen.font && screen.font->glyph_count > 256;
    const uint8_t attribute = two_fonts ? static_cast<uint8_t>(STATUS_ATTR & ~0x08) : STATUS_ATTR;
    put_status_text(program.machine.vga().text, 1, 1, attribute,
                    text_art_status(name, screen, position, layout.view_rows));
}

// The mouse's sideways motion since the last look, in columns; the rest stays for the next.
int mouse_columns(pc::Machine& machine, int& remainder)
{
    if (!machine.mouse().installed())
        return 0;
    pc::Regs regs;
    regs.ax = 3;
    machine.int86(0x33, regs);
    const int moved = static_cast<int>(regs.cx) - MOUSE_CENTRE_X + remainder;
    regs = {};
    regs.ax = 4;
    regs.cx = MOUSE_CENTRE_X;
    regs.dx = MOUSE_CENTRE_Y;
    machine.int86(0x33, regs);
    remainder = moved % MOUSE_UNITS_PER_COLUMN;
    return moved / MOUSE_UNITS_PER_COLUMN;
}

void show_screen(Program& program, const std::string& full_name, const TextArtScreen& screen)
{
    pc::Machine& machine = program.machine;
    Console& console = program.console;
    const TextArtLayout layout = set_up_text_art_mode(program, screen, text_art_layout(screen.width));
    set_text_art_split(machine, layout);

    const size_t slash = full_name.find_last_of("\\/:");
    const std::string name = slash == std::string::npos ? full_name : full_name.substr(slash + 1);
    TextArtPosition position;
    move_text_art_position(position, layout, screen, 0, 0);
    load_text_art_window(machine.vga(), screen, layout, position.window_base);
    int mouse_remainder = 0;
    mouse_columns(machine, mouse_remainder);
    uint8_t key = 0;
    do {
        draw_status(program, name, screen, position, layout);
        set_text_art_start(machine, text_art_start_address(position, layout));
        // Nothing moves until a key or the mouse does: a frame passes, or less when a key comes.
        if (machine.keyboard().empty())
            machine.idle_for_input();
        int rows = 0;
        int columns = mouse_columns(machine, mouse_remainder);
        key = 0;
        if (!machine.keyboard().empty()) {
            key = console.read_raw_key();
            const uint8_t scan = key == 0 ? console.read_raw_key() : 0;
            switch (scan) {
            case SCAN_UP:
                rows = -1;
                break;
            case SCAN_DOWN:
                rows = 1;
                break;
            case SCAN_PAGE_UP:
                rows = -layout.view_rows;
                break;
            case SCAN_PAGE_DOWN:
                rows = layout.view_rows;
                break;
            case SCAN_HOME:
                rows = -screen.height;
                break;
            case SCAN_END:
                rows = screen.height;
                break;
            case SCAN_LEFT:
                columns = -1;
                break;
            case SCAN_RIGHT:
                columns = 1;
                break;
            default:
                break;
            }
        }
        if (move_text_art_position(position, layout, screen, rows, columns))
            load_text_art_window(machine.vga(), screen, layout, position.window_base);
    } while (key != KEY_ESCAPE);
}

}  // namespace

TextArtLayout text_art_layout(int width)
{
    TextArtLayout layout;
    layout.stride = std::max(TEXTART_VIEW_COLUMNS, (width + 1) & ~1);
    // The offset register holds at most 255 pairs of cells.
    layout.stride = std::min(layout.stride, 510);
    layout.window_rows = TEXT_MEMORY_CELLS / layout.stride - 1;
    return layout;
}

bool move_text_art_position(TextArtPosition& position, const TextArtLayout& layout, const TextArtScreen& screen,
                            int rows, int columns)
{
    const int last_top = std::max(0, screen.height - layout.view_rows);
    const int last_left = std::max(0, std::min(screen.width, layout.stride) - TEXTART_VIEW_COLUMNS);
    position.top = std::clamp(position.top + rows, 0, last_top);
    position.left = std::clamp(position.left + columns, 0, last_left);
    const int shown = std::min(layout.view_rows, layout.window_rows);
    if (position.top >= position.window_base && position.top + shown <= position.window_base + layout.window_rows)
        return false;
    // The window is centred on the shown rows, so browsing either way moves it seldom.
    const int base = position.top - (layout.window_rows - shown) / 2;
    position.window_base = std::clamp(base, 0, std::max(0, screen.height - layout.window_rows));
    return true;
}

uint16_t text_art_start_address(const TextArtPosition& position, const TextArtLayout& layout)
{
    return static_cast<uint16_t>((position.top - position.window_base + 1) * layout.stride + position.left);
}

std::string text_art_status(const std::string& name, const TextArtScreen& screen, const TextArtPosition& position,
                            int view_rows)
{
    char text[128];
    const int last_column = std::min(screen.width, position.left + TEXTART_VIEW_COLUMNS);
    const int last_row = std::min(screen.height, position.top + view_rows);
    std::snprintf(text, sizeof text, "  %-12.12s %dx%d  Columns %d-%d  Rows %d-%d", name.c_str(), screen.width,
                  screen.height, screen.width > 0 ? position.left + 1 : 0, last_column,
                  screen.height > 0 ? position.top + 1 : 0, last_row);
    std::string s(text);
    s.resize(TEXTART_VIEW_COLUMNS, ' ');
    return s;
}

void view_text_art(Program& program, const std::string& full_name, TextArtFormat format)
{
    Console& console = program.console;
    if (format == TextArtFormat::pcboard || format == TextArtFormat::avatar) {
        view_text(program, full_name, [format](TextFile::Source raw) {
            return translated_source(std::move(raw), make_code_translator(format));
        });
        return;
    }
    auto bytes = read_text_art_file(program.machine.dos(), full_name);
    TextArtResult result;
    if (!bytes)
        result.error = TextArtError::unreadable;
    else
        result = decode_text_art(format, *bytes);
    if (!result.ok()) {
        console.show_message(text_art_error_text(result.error));
        console.read_raw_key();
        return;
    }
    show_screen(program, full_name, result.screen);
    if (!program.machine.keyboard().empty())
        console.read_raw_key();
    if (result.screen.font)
        unload_text_art_font(program.machine, *result.screen.font);
    program.machine.runtime().crt().text_mode();
    console.cursor_off();
}

}  // namespace qm
