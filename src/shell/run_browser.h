// The browser, stage 9 of a run: entering it (the user's screen saved, the frame faded in,
// the lists allocated, the current directory scanned), its input loop, and leaving it (the
// music ended, the user's directory, cursor and screen given back).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {
struct PackFault;
}

namespace qm {

struct Program;
struct BrowserState;

// Key codes of the loop: the byte read_raw_key gives, the scan code for keys without one.
namespace browser_key {
constexpr uint8_t ENTER = 13;
constexpr uint8_t ESCAPE = 27;
constexpr uint8_t BLANK = 32;
constexpr uint8_t HOME = 71;
constexpr uint8_t UP = 72;
constexpr uint8_t PAGE_UP = 73;
constexpr uint8_t MASK = 77;
constexpr uint8_t MASK_LOWER = 109;
constexpr uint8_t END = 79;
constexpr uint8_t DOWN = 80;
constexpr uint8_t PAGE_DOWN = 81;
}  // namespace browser_key

void run_browser(Program& program);
void browser_loop(Program& program);

// Opens the file `name` of the current directory (a bare DOS name) in the viewer for its
// extension, as Enter on it does, then rescans and redraws the browser.
void open_file(Program& program, const std::string& name);

// For views outside the browser (the batch renderer): stage 1's initialisations and the state
// the browser keeps for a view, with the current directory as the listed one and the cursor
// hidden, without the browser's screen or lists.
void prepare_views(Program& program);

// The text the browser shows after a GIF or PCX view that ended with `code`; empty for a code
// without a text and for the other viewers.
std::string_view view_failure_message(std::string_view extension, uint8_t code);

// The text row 25 shows for a pack's member that cannot be opened ("Can't view X.ANS: ...").
std::string pack_fault_message(const pc::PackFault& fault);

// Moves the selection and the eleven-row window for a navigation key; other keys do nothing.
// Keeps 1 <= window top <= selection <= window top + 10 and selection <= max(count, 1).
void move_selection(BrowserState& browser, uint8_t key);

// After a rescan that follows a view, which keeps the window and the selection: brings them
// back inside a list that has become shorter.
void keep_selection_in_list(BrowserState& browser);

}  // namespace qm
