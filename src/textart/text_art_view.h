// The viewer of the text-art pictures on the VGA, in modern mode: text mode 3 with the
// picture's colours in the DAC and blinking off where it asks for bright backgrounds; rows as
// wide as the picture through the CRTC's offset register, so that the start address pans
// across and down it; a status bar on the split screen with the position. PCBoard and Avatar
// files go to the text viewer through their translators.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "textart/text_art.h"

namespace pc {
class Dos;
class Machine;
struct Vga;
}  // namespace pc

namespace qm {

struct Program;

// The largest file the viewer reads into memory.
constexpr uint32_t TEXTART_MAX_FILE_BYTES = 16u << 20;
// Rows of the picture above the status bar in 25 rows of 16 lines; a font of another height
// gives as many rows as the screen's scan lines hold.
constexpr int TEXTART_VIEW_ROWS = 24;
constexpr int TEXTART_VIEW_COLUMNS = 80;

// Where the picture lies in the 16 K cells of text memory: row 0 holds the status bar, rows 1
// on a window of the picture `stride` cells apart (the picture's width made even, at least 80,
// which the CRTC's offset register counts in pairs). The screen's rows are those of the
// font's height; the mode set fills them in.
struct TextArtLayout {
    int stride = TEXTART_VIEW_COLUMNS;
    int window_rows = 0;  // picture rows the memory holds at once
    int cell_height = 16;                 // scan lines a row
    int view_rows = TEXTART_VIEW_ROWS;    // picture rows shown above the status bar
};
TextArtLayout text_art_layout(int width);

// The scroll position: the picture's top row and left column on the screen, and the first
// picture row held in memory.
struct TextArtPosition {
    int top = 0;
    int left = 0;
    int window_base = 0;
};

// Moves the position by rows and columns within the picture, and the window so that it holds
// every shown row; true when the window moved (the memory must be filled again).
bool move_text_art_position(TextArtPosition& position, const TextArtLayout& layout, const TextArtScreen& screen,
                            int rows, int columns);

// The CRTC start address (in cells) that shows `position`.
uint16_t text_art_start_address(const TextArtPosition& position, const TextArtLayout& layout);

// The status bar's text for `position` with `view_rows` rows shown: the file, the picture's
// size, the shown columns and rows, 80 characters.
std::string text_art_status(const std::string& name, const TextArtScreen& screen, const TextArtPosition& position,
                            int view_rows = TEXTART_VIEW_ROWS);

// The whole file through DOS, or nothing when it cannot be read or is larger than
// TEXTART_MAX_FILE_BYTES.
std::optional<std::vector<uint8_t>> read_text_art_file(pc::Dos& dos, const std::string& full_name);

// Mode 3 set up for `screen`: cursor off, blinking off for iCE, the palette in the DAC, 8-dot
// characters where the file asks for them, the picture's font (its height sets the rows),
// rows `layout.stride` cells apart. Returns `layout` with the screen's cell height and the
// picture rows it shows (no more than the memory's window holds: the display ends below
// them).
TextArtLayout set_up_text_art_mode(Program& program, const TextArtScreen& screen, const TextArtLayout& layout);
// The line compare that puts memory row 0 (the status bar) on the screen's last row.
void set_text_art_split(pc::Machine& machine, const TextArtLayout& layout);
// The picture's rows from `window_base` into text memory from memory row 1, blank past the
// picture.
void load_text_art_window(pc::Vga& vga, const TextArtScreen& screen, const TextArtLayout& layout, int window_base);
// The CRTC's start address, in cells.
void set_text_art_start(pc::Machine& machine, uint16_t start);

// Shows the file `full_name` (a DOS path) of `format` until Escape, then sets text mode 3.
void view_text_art(Program& program, const std::string& full_name, TextArtFormat format);

}  // namespace qm
