// The text viewer on the machine: the file through DOS, the CRTC's smooth scrolling and split
// screen, the keyboard, and the play-through and browsing loops.
#include "textview/text_view.h"

#include <algorithm>
#include <functional>

#include "console/escape_watch.h"
#include "pc/machine.h"
#include "shell/program.h"
#include "textview/text_file.h"

namespace qm {
namespace {

//  3D4h index 07h  Overflow           ---x---- line compare bit 8
//  3D4h index 08h  Preset Row Scan    ---xxxxx first scan line of the top row
//  3D4h index 09h  Maximum Scan Line  -x------ line compare bit 9
//  3D4h index 0Ch/0Dh  Start Address High/Low, in character cells
//  3D4h index 18h  Line Compare       bits 0-7
//  3DAh Input Status 1                ----x--- vertical retrace
constexpr uint16_t CRTC_INDEX = 0x3d4;
constexpr uint16_t CRTC_DATA = 0x3d5;
constexpr uint16_t INPUT_STATUS_1 = 0x3da;
constexpr uint8_t CRTC_OVERFLOW = 0x07;
constexpr uint8_t CRTC_PRESET_ROW_SCAN = 0x08;
constexpr uint8_t CRTC_MAX_SCAN_LINE = 0x09;
constexpr uint8_t CRTC_START_HIGH = 0x0c;
constexpr uint8_t CRTC_START_LOW = 0x0d;
constexpr uint8_t CRTC_LINE_COMPARE = 0x18;
constexpr uint8_t OVERFLOW_LINE_COMPARE_8 = 0x10;
constexpr uint8_t MAX_SCAN_LINE_COMPARE_9 = 0x40;
constexpr uint8_t VERTICAL_RETRACE = 0x08;

constexpr int SCAN_LINES_PER_ROW = 16;
// Each BEL holds the render for 75 ms: a file made of them would keep the screen black for
// hours. A file gets this many beeps; the BELs after them are silent.
constexpr int MAX_BELLS_PER_FILE = 16;
constexpr uint8_t KEY_ESCAPE = 27;

void crtc_write(pc::Machine& machine, uint8_t index, uint8_t value)
{
    machine.out(CRTC_INDEX, index);
    machine.out(CRTC_DATA, value);
}

// The viewer's loops are paced by the retrace wait in set_scroll_position. The console's
// key_waiting hands the rest of the frame to the host whenever it finds no key, which would
// stretch every step of the play-through to two frames; here the buffer pointers are compared
// and nothing else, as on the PC.
bool key_waiting(pc::Machine& machine)
{
    return machine.poll_keyboard();
}

uint8_t crtc_read(pc::Machine& machine, uint8_t index)
{
    machine.out(CRTC_INDEX, index);
    return machine.in(CRTC_DATA);
}

}  // namespace

void render_file(Program& program, const std::string& full_name)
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
    TextFile file([&dos, &escape, handle](std::span<uint8_t> buffer) -> size_t {
        if (escape.check())
            return 0;
        uint16_t count = 0;
        const auto request = buffer.first(std::min<size_t>(buffer.size(), 0xffff));
        if (dos.read(handle, request, count) != pc::dos_error::NONE)
            return 0;
        return count;
    });
    AnsiState& ansi = program.ansi;
    const std::function<void()> ring = ansi.bell;
    int bells_left = MAX_BELLS_PER_FILE;
    ansi.bell = [&ring, &bells_left] {
        if (bells_left > 0 && ring) {
            --bells_left;
            ring();
        }
    };
    try {
        render_text_file(ansi, file);
    } catch (...) {
        ansi.bell = ring;  // a front end may end the run inside a beep
        throw;
    }
    ansi.bell = ring;
    dos.close(handle);
}

namespace {

// Shows the picture rolling down to its end and back up to the top, one row a frame. A key
// stops it where it is; returns the position it stopped at.
int32_t play_through(Program& program, int last)
{
    pc::Machine& machine = program.machine;
    const auto screen = program.ansi.screen;
    for (int i = 0; i <= last; ++i) {
        draw_status_bar(screen, scroll_percent(i, last));
        if (key_waiting(machine))
            return i * SCAN_LINES_PER_ROW;
        set_scroll_position(machine, static_cast<uint16_t>(i * SCAN_LINES_PER_ROW));
    }
    for (int i = last; i >= 0; --i) {
        draw_status_bar(screen, scroll_percent(i, last));
        if (!key_waiting(machine))
            set_scroll_position(machine, static_cast<uint16_t>(i * SCAN_LINES_PER_ROW));
        if (key_waiting(machine))
            return i * SCAN_LINES_PER_ROW;
    }
    return 0;
}

void browse(Program& program, int last, int32_t position)
{
    Console& console = program.console;
    const int32_t end = last * SCAN_LINES_PER_ROW;
    ScrollMotion motion;
    motion.position = position;
    // The byte that stopped the play-through is taken here: an Escape leaves after one frame,
    // any other key has done its work by stopping it.
    uint8_t key = key_waiting(program.machine) ? console.read_raw_key() : 0;
    do {
        set_scroll_position(program.machine, static_cast<uint16_t>(motion.position));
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

void set_scroll_position(pc::Machine& machine, uint16_t scan_line)
{
    const auto start = static_cast<uint16_t>((scan_line + SCAN_LINES_PER_ROW) / SCAN_LINES_PER_ROW * 80);
    crtc_write(machine, CRTC_START_HIGH, static_cast<uint8_t>(start >> 8));
    crtc_write(machine, CRTC_START_LOW, static_cast<uint8_t>(start & 0xff));
    // The new start address is latched at the retrace; the row scan goes in with it, so the
    // two halves of a step are never shown apart.
    while ((machine.in(INPUT_STATUS_1) & VERTICAL_RETRACE) == 0) {
    }
    crtc_write(machine, CRTC_PRESET_ROW_SCAN, static_cast<uint8_t>(scan_line % SCAN_LINES_PER_ROW));
    while ((machine.in(INPUT_STATUS_1) & VERTICAL_RETRACE) != 0) {
    }
}

void set_split_line(pc::Machine& machine, uint16_t n)
{
    const int line = (2 * n) & 0x3ff;
    crtc_write(machine, CRTC_LINE_COMPARE, static_cast<uint8_t>(line & 0xff));
    const uint8_t overflow = crtc_read(machine, CRTC_OVERFLOW);
    crtc_write(machine, CRTC_OVERFLOW,
               static_cast<uint8_t>((overflow & ~OVERFLOW_LINE_COMPARE_8) | (((line >> 8) & 1) << 4)));
    const uint8_t max_scan = crtc_read(machine, CRTC_MAX_SCAN_LINE);
    crtc_write(machine, CRTC_MAX_SCAN_LINE,
               static_cast<uint8_t>((max_scan & ~MAX_SCAN_LINE_COMPARE_9) | (((line >> 9) & 1) << 6)));
}

void view_text(Program& program, const std::string& full_name)
{
    AnsiState& ansi = program.ansi;
    Console& console = program.console;
    if (ansi.screen.empty())
        ansi_init(ansi, program.machine);

    render_file(program, full_name);

    // A file that ran past the virtual screen (a long last chunk, bare LF line ends) scrolls
    // only as far as the screen's last row: below it there is no picture to show.
    const int rows = std::min<int>(ansi.max_row, TEXT_VIEW_MAX_ROWS);
    if (rows <= ANSI_SCREEN_ROWS) {
        if (key_waiting(program.machine))
            console.read_raw_key();
        while (console.read_raw_key() != KEY_ESCAPE) {
        }
    } else {
        const int last = rows - ANSI_SCREEN_ROWS;
        make_room_for_status_bar(ansi.screen);
        set_split_line(program.machine, STATUS_SPLIT_LINE);
        console.cursor_off();
        browse(program, last, play_through(program, last));
    }

    if (key_waiting(program.machine))
        console.read_raw_key();
    program.machine.runtime().crt().text_mode();
    console.cursor_off();
}

}  // namespace qm
