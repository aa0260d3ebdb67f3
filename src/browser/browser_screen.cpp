#include "browser/browser_screen.h"

#include <algorithm>

#include "data/browser_frame.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace qm {

namespace {

constexpr int LIST_ROWS = 11;
constexpr int FIRST_LIST_ROW = 13;
constexpr int LAST_LIST_ROW = 23;
constexpr int NAME_COLUMN = 7;
constexpr int AUTHOR_COLUMN = 30;
constexpr int TITLE_COLUMN = 54;
constexpr int SCROLL_COLUMN = 73;
constexpr int TRACK_FIRST_ROW = 14;
constexpr int TRACK_CELLS = 9;
constexpr int PATH_WIDTH = 19;

constexpr uint8_t ATTR_FIELD = 0x06;
constexpr uint8_t ATTR_LABEL = 0x0e;
constexpr uint8_t ATTR_PLAIN = 0x07;
constexpr uint8_t ATTR_THUMB = 0x0f;
constexpr uint8_t SELECTED_BACKGROUND = 0x60;

constexpr char UP_MARKER = '\x1e';
// In modern mode a mark stands beside the product name, on frame decoration that carries no
// function: "<quendalmorix>" ends at column 48, "File mask : " starts at 55.
constexpr char MODERN_MARK = '+';
constexpr int MODERN_MARK_COLUMN = 50;
constexpr int MODERN_MARK_ROW = 11;
constexpr uint8_t ATTR_MODERN_MARK = 0x0a;
constexpr char DOWN_MARKER = '\x1f';
constexpr char TRACK = '\xb1';
constexpr char THUMB = '\xb2';

uint8_t name_attribute(uint8_t attributes)
{
    if (attributes & pc::dos_attr::SYSTEM)
        return 0x04;
    if (attributes & pc::dos_attr::HIDDEN)
        return 0x08;
    if (attributes & pc::dos_attr::DIRECTORY)
        return 0x0f;
    return 0x07;
}

void write(Program& p, std::string_view text, int column, int row, uint8_t attr)
{
    p.console.current_attr = attr;
    p.console.write_at(text, column, row);
}

void draw_entry(Program& p, int i, int row)
{
    const BrowserState& b = p.browser;
    const FileEntry& file = (*b.file_list)[i];
    const InfoEntry& info = (*b.info_list)[i];
    uint8_t attr = name_attribute(file.attributes);
    if (i == b.selection)
        attr = static_cast<uint8_t>(attr + SELECTED_BACKGROUND);
    write(p, " " + pad_left(file.name.view(), 12) + " ", NAME_COLUMN, row, attr);
    write(p, pad_right(info.author.view(), 16), AUTHOR_COLUMN, row, ATTR_FIELD);
    write(p, pad_right(info.title.view(), 18), TITLE_COLUMN, row, ATTR_FIELD);
}

void draw_selection_line(Program& p)
{
    const BrowserState& b = p.browser;
    const FileEntry& file = (*b.file_list)[b.selection];
    const InfoEntry& info = (*b.info_list)[b.selection];
    write(p, pad_left(file.name.view(), 12), 1, 25, ATTR_FIELD);
    write(p, "By: ", 14, 25, ATTR_LABEL);
    write(p, pad_right(info.author.view(), 20), 18, 25, ATTR_FIELD);
    write(p, "Title: ", 45, 25, ATTR_LABEL);
    // The title field runs 35 cells from column 52; the screen ends after 29 of them.
    write(p, pad_right(info.title.view(), 35).substr(0, 29), 52, 25, ATTR_FIELD);
}

}  // namespace

void draw_browser_frame(Program& program)
{
    auto& text = program.machine.vga().text;
    std::copy(data::BROWSER_FRAME, data::BROWSER_FRAME + data::BROWSER_FRAME_BYTES, text.begin());
    if (program.machine.profile().modern) {
        const uint8_t attr = program.console.current_attr;
        write(program, std::string(1, MODERN_MARK), MODERN_MARK_COLUMN, MODERN_MARK_ROW, ATTR_MODERN_MARK);
        program.console.current_attr = attr;
    }
}

void draw_file_list(Program& program)
{
    Program& p = program;
    const BrowserState& b = p.browser;
    const int count = b.entry_count;

    for (int i = b.window_top, row = FIRST_LIST_ROW; row <= LAST_LIST_ROW && i <= count; ++i, ++row)
        draw_entry(p, i, row);
    // With no entries the selection names no entry: row 25 keeps the blank line the scan left.
    if (count >= 1 && b.selection <= count)
        draw_selection_line(p);
    if (count <= 10) {
        for (int row = count + FIRST_LIST_ROW; row <= LAST_LIST_ROW; ++row) {
            write(p, std::string(14, ' '), NAME_COLUMN, row, ATTR_PLAIN);
            write(p, std::string(16, ' '), AUTHOR_COLUMN, row, ATTR_PLAIN);
            write(p, std::string(18, ' '), TITLE_COLUMN, row, ATTR_PLAIN);
        }
    }
    write(p, std::string(1, UP_MARKER), SCROLL_COLUMN, FIRST_LIST_ROW,
          b.window_top >= 2 ? ATTR_LABEL : ATTR_FIELD);
    write(p, std::string(1, DOWN_MARKER), SCROLL_COLUMN, LAST_LIST_ROW,
          b.window_top + 10 < count ? ATTR_LABEL : ATTR_FIELD);
    if (count > LIST_ROWS)
        draw_scroll_bar(p, static_cast<uint8_t>(9 * b.window_top / count),
                        static_cast<uint8_t>(99 / count + 1));
    else
        draw_scroll_bar(p, 0, 14);
    write(p, pad_right(b.current_path, PATH_WIDTH), 12, 11, ATTR_FIELD);
    write(p, b.current_path.size() > PATH_WIDTH ? "..." : "   ", 31, 11, ATTR_FIELD);
    write(p, b.file_mask, 67, 11, ATTR_FIELD);
    p.console.current_attr = ATTR_PLAIN;
}

void draw_scroll_bar(Program& program, uint8_t position, uint8_t length)
{
    for (int row = TRACK_FIRST_ROW; row < TRACK_FIRST_ROW + TRACK_CELLS; ++row)
        write(program, std::string(1, TRACK), SCROLL_COLUMN, row, ATTR_LABEL);
    // The thumb never leaves the track: a position past its end leaves no thumb, where the
    // byte arithmetic of 9 - position would wrap and paint down the screen.
    int cells = std::min<int>(length, TRACK_CELLS - std::min<int>(position, TRACK_CELLS));
    for (int k = 0; k < cells; ++k)
        write(program, std::string(1, THUMB), SCROLL_COLUMN, TRACK_FIRST_ROW + position + k,
              ATTR_THUMB);
}

}  // namespace qm
