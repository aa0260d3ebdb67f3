// The text viewer: renders a whole file through the ANSI emulator into the text memory, then
// shows it with the VGA's own smooth scrolling under a split-screen status bar.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textview/ansi.h"
#include "textview/text_file.h"

namespace pc {
class Machine;
}

namespace qm {

struct Program;
struct TextLook;

// The virtual screen holds 204 full rows; rendering stops at the first chunk boundary at or
// past it.
constexpr int TEXT_VIEW_MAX_ROWS = 204;
// In modern mode the picture is drawn into the program's own memory, up to 16,384 rows of 80
// cells (2.6 MB): every tall file we have met fits whole (the longest, 13,091 lines), and a
// row still scrolls in one frame's step. The text memory shows a window of it at a time.
constexpr int TALL_VIEW_MAX_ROWS = 16384;
constexpr size_t TEXT_VIEW_CHUNK_BYTES = 255;
constexpr uint8_t STATUS_ATTR = 0x6f;
constexpr std::string_view STATUS_TEMPLATE =
    "  QUENDALMORIX v1.4  [...................................................]    % ";
static_assert(STATUS_TEMPLATE.size() == 80);

// Turns the file's bytes into the text the emulator reads (the PCBoard and Avatar
// translators); empty for a plain text or ANSI file.
using TextSourceFilter = std::function<TextFile::Source(TextFile::Source)>;

// Shows the file `full_name` (a DOS path) until Escape, then sets text mode 3. The browser
// loop calls it with the whole text memory cleared to zero bytes.
void view_text(Program& program, const std::string& full_name, const TextSourceFilter& filter = {});

// The viewer's first step: opens `full_name` (a DOS path) through DOS and renders it into the
// text memory; max_row then tells how many rows it filled. A file that cannot be opened
// renders nothing (max_row 0). `filter`, when given, translates the file's codes first.
void render_file(Program& program, const std::string& full_name, const TextSourceFilter& filter = {});

// Modern mode's render of `full_name` (a DOS path) into a tall screen of the program's own,
// as the viewer renders it before it shows the file: up to TALL_VIEW_MAX_ROWS rows of 80 cells
// (with room for the status bar's row and a last chunk's run-on), lines ending by `look`'s
// rule, the emulator's screen `screen_rows` rows high. max_row then tells how many rows it
// filled.
std::vector<uint8_t> render_tall_file(Program& program, const std::string& full_name, const TextLook& look,
                                      int screen_rows, const TextSourceFilter& filter = {});

// Collects the next chunk: bytes up to and including a blank or an "m", or up to the next CR or
// the end of the file; at least one byte when the file is not at its end (the only time the
// viewer calls it). Form feeds are dropped, and so is every byte past the
// 255th. Returns the chunk's length.
size_t read_text_chunk(TextFile& file, std::span<uint8_t, TEXT_VIEW_CHUNK_BYTES> chunk);

// Feeds the file through the emulator in chunks of at most 255 bytes, breaking after a blank
// or an "m" and before a CR; CR line ends are skipped and move the emulator's row directly.
// Reading stops at the first chunk boundary at which max_row is `max_rows` or more. Sets the
// cursor to (1, 1), the attribute to 07h and max_row to 0 first.
void render_text_file(AnsiState& ansi, TextFile& file, int max_rows = TEXT_VIEW_MAX_ROWS);

// position / range as a percentage, rounded half away from zero, at most 100. range > 0.
int scroll_percent(int32_t position, int32_t range);

// Writes `text` in `attribute` from cell (column, row) of the text memory `screen`.
void put_status_text(std::span<uint8_t> screen, int column, int row, uint8_t attribute,
                     std::string_view text);
// Row 1: the template, the gauge mark for `percent` and the percentage.
void draw_status_bar(std::span<uint8_t> screen, int percent);

// When row 1 holds anything, moves the first `rows` rows down by one, dropping the last of
// them, and clears row 1 for the status bar.
void make_room_for_status_bar(std::span<uint8_t> screen, int rows = TEXT_VIEW_MAX_ROWS);

// The motion of a browsed picture: scan lines from the top, and their change per frame.
struct ScrollMotion {
    int32_t position = 0;
    int8_t speed = 0;
    uint8_t frame_count = 0;
};

// One frame of browsing after the keys of this frame: speed from the keys, the move, friction
// every third frame and a bounce at either end. `end` is the last position in scan lines.
void browse_step(ScrollMotion& motion, uint8_t key, uint8_t extended_key, int32_t end);

// The CRTC's display start and preset row scan for `scan_line` (rows of `cell_height` scan
// lines), around a vertical retrace; returns after one frame.
void set_scroll_position(pc::Machine& machine, uint16_t scan_line, int cell_height = 16);
// The CRTC's line compare := 2 x `n` (10 bits).
void set_split_line(pc::Machine& machine, uint16_t n);
// The CRTC's line compare := `scan_line` (10 bits): the screen below that line shows the text
// memory from its start.
void set_line_compare(pc::Machine& machine, int scan_line);

}  // namespace qm
