// The browser screen: the frame on rows 1 to 24, the eleven-row list window with its scroll
// bar, the path and mask fields, and the selection line on row 25. Everything is written
// straight into the colour text memory.
#pragma once
#include <cstdint>

namespace qm {

struct Program;

// Copies the frame to rows 1 to 24; row 25 keeps what it holds.
void draw_browser_frame(Program& program);

// Draws the list window, the markers, the scroll bar, the path and mask fields and the
// selection line from the browser state. Leaves current_attr at 7.
void draw_file_list(Program& program);

// Column 73, rows 14 to 22: the track, and `length` thumb cells from row 14 + `position`.
void draw_scroll_bar(Program& program, uint8_t position, uint8_t length);

}  // namespace qm
