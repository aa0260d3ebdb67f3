// What the VGA shows, as terminal cells. Text mode becomes one cell per character cell, its
// colours looked up through the attribute palette and the DAC; graphics modes become
// half-block cells (two pixels a cell), scaled to fit the terminal as a 4:3 picture.
#pragma once
#include <cstdint>
#include <string>

#include "host/terminal/screen_painter.h"
#include "pc/video/frame.h"

namespace pc {
struct Vga;
}

namespace host {

// Text mode: the rows the CRTC shows (from the display start, and from offset 0 below the
// line compare), decided a whole row at a time by the scan line in each row's middle, so a
// smooth scroll becomes a row-by-row scroll and a split-screen status bar stays in place.
// The 80 columns sit in the middle of the terminal; what does not fit is cut off.
void compose_text(const pc::Vga& vga, uint64_t frame_number, int columns, int rows,
                  CellGrid& grid, CursorState& cursor);

// What a terminal of `columns` x `rows` cells leaves out of the text screen, as the line that
// tells the user (ASCII, short enough for the row where it can be); empty when it all shows. A graphics picture is scaled to fit and
// never loses anything.
std::string crop_notice(const pc::Vga& vga, int columns, int rows);

// A graphics frame as upper-half blocks: the foreground is the upper pixel, the background
// the lower one; each terminal pixel is the average of the frame pixels it covers.
void compose_picture(const pc::Frame& frame, int columns, int rows, CellGrid& grid);

// Composes the VGA's current display; remembers the last graphics frame so that an unchanged
// picture is not scaled again.
class ScreenComposer {
public:
    void compose(const pc::Vga& vga, uint64_t frame_number, int columns, int rows,
                 CellGrid& grid, CursorState& cursor);

private:
    pc::Frame m_frame;
    pc::Frame m_last;
    CellGrid m_picture;
};

}  // namespace host
