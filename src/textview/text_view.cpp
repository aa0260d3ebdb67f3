// The text viewer on the machine: the file through DOS, the CRTC's smooth scrolling and split
// screen, the keyboard, and the play-through and browsing loops.
#include "textview/text_view.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "console/escape_watch.h"
#include "pc/machine.h"
#include "shell/program.h"
#include "textview/text_display.h"
#include "textview/text_file.h"
#include "textview/text_look.h"
#include "textview/vga_registers.h"

namespace qm {
namespace {

//  3D4h index 07h  Overflow           ---x---- line compare bit 8
//  3D4h index 08h  Preset Row Scan    ---xxxxx first scan line of the top row
//  3D4h index 09h  Maximum Scan Line  -x------ line compare bit 9
//  3D4h index 18h  Line Compare       bits 0-7
//  3DAh Input Status 1                ----x--- vertical retrace
constexpr uint16_t INPUT_STATUS_1 = 0x3da;
constexpr uint8_t CRTC_OVERFLOW = 0x07;
constexpr uint8_t CRTC_PRESET_ROW_SCAN = 0x08;
constexpr uint8_t CRTC_MAX_SCAN_LINE = 0x09;
constexpr uint8_t CRTC_LINE_COMPARE = 0x18;
constexpr uint8_t OVERFLOW_LINE_COMPARE_8 = 0x10;
constexpr uint8_t MAX_SCAN_LINE_COMPARE_9 = 0x40;
constexpr uint8_t VERTICAL_RETRACE = 0x08;

// The text memory's rows that a tall picture's window fills: rows 2 to 204 and the first
// 64 cells of row 205 (row 1 is the status bar).
constexpr size_t WINDOW_ROWS = TEXT_VIEW_MAX_ROWS - 1;
// Each BEL holds the render for 75 ms: a file made of them would keep the screen black for
// hours. A file gets this many beeps; the BELs after them are silent.
constexpr int MAX_BELLS_PER_FILE = 16;
constexpr uint8_t KEY_ESCAPE = 27;

// The viewer's loops are paced by the retrace wait in set_scroll_position. The console's
// key_waiting hands the rest of the frame to the host whenever it finds no key, which would
// stretch every step of the play-through to two frames; here the buffer pointers are compared
// and nothing else, as on the PC.
bool key_waiting(pc::Machine& machine)
{
    return machine.poll_keyboard();
}

// Where and how far a file is rendered: into the text memory up to 204 rows, or in modern mode
// into the program's own tall screen, with the rows of the display's font and its line rule.
struct RenderTarget {
    std::span<uint8_t> screen;  // empty: the emulator's own, the text memory
    int max_rows = TEXT_VIEW_MAX_ROWS;
    uint16_t screen_rows = ANSI_SCREEN_ROWS;
    bool lf_as_crlf = false;
};

// Opens `full_name` through DOS and renders it, through `filter` when given one; a file that
// cannot be opened renders nothing.
void render_into(Program& program, const std::string& full_name, const RenderTarget& target,
                 const TextSourceFilter& filter)
{
    pc::Dos& dos = program.machine.dos();
    uint16_t handle = 0;
    if (dos.open(full_name, 0, handle) != pc::dos_error::NONE) {
        program.ansi.max_row = 0;
        return;
    }
    // Escape pressed while the file is still read and drawn ends it there: the view shows what
    // is drawn so far.
    EscapeWatch escape(program.machine);
    TextFile::Source source = [&dos, &escape, handle](std::span<uint8_t> buffer) -> size_t {
        if (escape.check())
            return 0;
        uint16_t count = 0;
        const auto request = buffer.first(std::min<size_t>(buffer.size(), 0xffff));
        if (dos.read(handle, request, count) != pc::dos_error::NONE)
            return 0;
        return count;
    };
    TextFile file(filter ? filter(std::move(source)) : std::move(source));
    file.set_lf_as_crlf(target.lf_as_crlf);
    AnsiState& ansi = program.ansi;
    const std::function<void()> ring = ansi.bell;
    const std::span<uint8_t> own_screen = ansi.screen;
    auto put_back = [&] {
        ansi.bell = ring;
        ansi.screen = own_screen;
        ansi.screen_rows = ANSI_SCREEN_ROWS;
    };
    int bells_left = MAX_BELLS_PER_FILE;
    ansi.bell = [&ring, &bells_left] {
        if (bells_left > 0 && ring) {
            --bells_left;
            ring();
        }
    };
    if (!target.screen.empty())
        ansi.screen = target.screen;
    ansi.screen_rows = target.screen_rows;
    try {
        render_text_file(ansi, file, target.max_rows);
    } catch (...) {
        put_back();  // a front end may end the run inside a beep
        throw;
    }
    put_back();
    dos.close(handle);
}

// How the finished picture reaches the display. In the original the text memory holds it and
// the CRTC scrolls through it. A picture in modern mode's tall screen is shown through a window:
// the text memory holds 204 of its rows at a time, and when the display would leave them the
// window moves, copied in before the retrace, so that the picture scrolls on unbroken.
struct ViewScreen {
    pc::Machine& machine;
    int rows = ANSI_SCREEN_ROWS;
    int cell_height = 16;
    std::span<const uint8_t> picture;  // empty: the picture is the text memory
    int window_top = 0;                // picture rows above the window (0: row 2 is row 2)

    // The picture's first 32 KB as they are: a picture without a status bar.
    void load_whole()
    {
        auto& text = machine.vga().text;
        std::memcpy(text.data(), picture.data(), std::min(text.size(), picture.size()));
    }

    // The rows of the window from picture row `top` + 2 on into text-memory rows 2 to 205.
    void load_window(int top)
    {
        window_top = top;
        auto& text = machine.vga().text;
        const size_t from = static_cast<size_t>(top + 1) * ANSI_ROW_BYTES;
        const size_t count = std::min(text.size() - ANSI_ROW_BYTES, picture.size() - std::min(from, picture.size()));
        std::memcpy(text.data() + ANSI_ROW_BYTES, picture.data() + from, count);
        std::memset(text.data() + ANSI_ROW_BYTES + count, 0, text.size() - ANSI_ROW_BYTES - count);
    }

    // Shows the picture from scan line `position`; lasts one frame.
    void show(int32_t position)
    {
        if (!picture.empty()) {
            // The display shows picture rows first + 2 to first + rows + 1 (the last one only in
            // part): the window must hold them.
            const int first = position / cell_height;
            const int picture_rows = static_cast<int>(picture.size() / ANSI_ROW_BYTES) - 1;
            if (first < window_top || first + rows > window_top + static_cast<int>(WINDOW_ROWS)) {
                const int centred = first - (static_cast<int>(WINDOW_ROWS) - rows) / 2;
                load_window(std::clamp(centred, 0, std::max(picture_rows - static_cast<int>(WINDOW_ROWS), 0)));
            }
            position -= window_top * cell_height;
        }
        set_scroll_position(machine, static_cast<uint16_t>(position), cell_height);
    }
};

// Shows the picture rolling down to its end and back up to the top, one row a frame. A key
// stops it where it is; returns the position it stopped at.
int32_t play_through(Program& program, ViewScreen& view, int last)
{
    pc::Machine& machine = program.machine;
    const auto screen = program.ansi.screen;
    const int row = view.cell_height;
    for (int i = 0; i <= last; ++i) {
        draw_status_bar(screen, scroll_percent(i, last));
        if (key_waiting(machine))
            return i * row;
        view.show(i * row);
    }
    for (int i = last; i >= 0; --i) {
        draw_status_bar(screen, scroll_percent(i, last));
        if (!key_waiting(machine))
            view.show(i * row);
        if (key_waiting(machine))
            return i * row;
    }
    return 0;
}

void browse(Program& program, ViewScreen& view, int last, int32_t position)
{
    Console& console = program.console;
    const int32_t end = last * view.cell_height;
    ScrollMotion motion;
    motion.position = position;
    // The byte that stopped the play-through is taken here: an Escape leaves after one frame,
    // any other key has done its work by stopping it.
    uint8_t key = key_waiting(program.machine) ? console.read_raw_key() : 0;
    do {
        view.show(motion.position);
        draw_status_bar(program.ansi.screen, scroll_percent(motion.position, end));
        uint8_t extended_key = 0;
        if (key_waiting(program.machine)) {
            key = console.read_raw_key();
            if (key == 0)
                extended_key = console.read_raw_key();
        }
        browse_step(motion, key, extended_key, end);
    } while (key != KEY_ESCAPE);
}

}  // namespace

void render_file(Program& program, const std::string& full_name, const TextSourceFilter& filter)
{
    render_into(program, full_name, RenderTarget{}, filter);
}

std::vector<uint8_t> render_tall_file(Program& program, const std::string& full_name, const TextLook& look,
                                      int screen_rows, const TextSourceFilter& filter)
{
    // Room for the tallest picture, the row the status bar pushes it down by, and the rows a
    // last chunk may run on past the limit.
    std::vector<uint8_t> tall(static_cast<size_t>(TALL_VIEW_MAX_ROWS + 2) * ANSI_ROW_BYTES, 0);
    render_into(program, full_name, RenderTarget{tall, TALL_VIEW_MAX_ROWS, static_cast<uint16_t>(screen_rows), look.lf_only},
                filter);
    return tall;
}

void set_scroll_position(pc::Machine& machine, uint16_t scan_line, int cell_height)
{
    const auto start = static_cast<uint16_t>((scan_line + cell_height) / cell_height * 80);
    set_start_address(machine, start);
    // The new start address is latched at the retrace; the row scan goes in with it, so the
    // two halves of a step are never shown apart.
    while ((machine.in(INPUT_STATUS_1) & VERTICAL_RETRACE) == 0) {
    }
    crtc_write(machine, CRTC_PRESET_ROW_SCAN, static_cast<uint8_t>(scan_line % cell_height));
    while ((machine.in(INPUT_STATUS_1) & VERTICAL_RETRACE) != 0) {
    }
}

void set_split_line(pc::Machine& machine, uint16_t n)
{
    set_line_compare(machine, 2 * n);
}

void set_line_compare(pc::Machine& machine, int scan_line)
{
    const int line = scan_line & 0x3ff;
    crtc_write(machine, CRTC_LINE_COMPARE, static_cast<uint8_t>(line & 0xff));
    const uint8_t overflow = crtc_read(machine, CRTC_OVERFLOW);
    crtc_write(machine, CRTC_OVERFLOW,
               static_cast<uint8_t>((overflow & ~OVERFLOW_LINE_COMPARE_8) | (((line >> 8) & 1) << 4)));
    const uint8_t max_scan = crtc_read(machine, CRTC_MAX_SCAN_LINE);
    crtc_write(machine, CRTC_MAX_SCAN_LINE,
               static_cast<uint8_t>((max_scan & ~MAX_SCAN_LINE_COMPARE_9) | (((line >> 9) & 1) << 6)));
}

void view_text(Program& program, const std::string& full_name, const TextSourceFilter& filter)
{
    AnsiState& ansi = program.ansi;
    Console& console = program.console;
    pc::Machine& machine = program.machine;
    if (ansi.screen.empty())
        ansi_init(ansi, machine);

    ViewScreen view{machine, ANSI_SCREEN_ROWS, 16, {}, 0};
    TextDisplay display;
    std::vector<uint8_t> tall;
    const bool modern = machine.profile().modern;
    if (modern) {
        const TextLook look = probe_text_look(machine.dos(), full_name);
        display = open_text_display(machine, look);
        view.rows = display.rows;
        view.cell_height = display.cell_height;
        tall = render_tall_file(program, full_name, look, display.rows, filter);
    } else {
        render_into(program, full_name, RenderTarget{}, filter);
    }

    // A file that ran past the virtual screen (a long last chunk, bare LF line ends) scrolls
    // only as far as the screen's last row: below it there is no picture to show.
    const int rows = std::min<int>(ansi.max_row, modern ? TALL_VIEW_MAX_ROWS : TEXT_VIEW_MAX_ROWS);
    if (modern)
        view.picture = tall;
    if (rows <= view.rows) {
        if (modern)
            view.load_whole();
        if (key_waiting(machine))
            console.read_raw_key();
        while (console.read_raw_key() != KEY_ESCAPE) {
        }
    } else {
        const int last = rows - view.rows;
        if (modern) {
            make_room_for_status_bar(tall, TALL_VIEW_MAX_ROWS + 1);
            view.load_window(0);
        } else {
            make_room_for_status_bar(ansi.screen);
        }
        // The split shows text-memory row 1 on the screen's last character row: 192 puts it on
        // scan line 384 of 400.
        set_split_line(machine, static_cast<uint16_t>((view.rows - 1) * view.cell_height / 2));
        console.cursor_off();
        browse(program, view, last, play_through(program, view, last));
    }

    if (key_waiting(machine))
        console.read_raw_key();
    if (modern)
        close_text_display(machine, display);
    machine.runtime().crt().text_mode();
    console.cursor_off();
}

}  // namespace qm
