// What the browser keeps between passes of its loop: the list window, the paths, the mask, the
// mouse centre, and the two heap blocks of the lists. The list drawing reads it; the loop and
// the scan change it.
#pragma once
#include <cstdint>
#include <string>

#include "browser/file_list.h"

namespace pc {
class Runtime;
}

namespace qm {

struct BrowserState {
    uint16_t window_top = 1;   // the entry shown in the first of the eleven list rows
    uint16_t selection = 1;
    uint16_t entry_count = 0;
    uint8_t key = ' ';         // the input of the current pass; a blank means none yet
    bool key_pending = false;  // a key was read or the mouse moved
    uint16_t mouse_centre_x = 0;
    uint16_t mouse_centre_y = 0;
    uint8_t saved_cursor_column = 1;
    uint8_t saved_cursor_row = 1;
    std::string start_directory;
    std::string current_path;  // always ends in a backslash
    std::string file_mask = "*.*";
    std::string full_file_name;
    // A DOS name in the start directory to select and open as soon as the browser is entered
    // (the file the user named on the host's command line); empty: none. Used once.
    std::string open_at_start;
    uint8_t scan_status = 0;   // 0 read, 1 list full, else the DOS error of the first search
    FileList* file_list = nullptr;
    InfoList* info_list = nullptr;
};

// The lists live in the run time's heap; a failed allocation is run-time error 203. The
// blocks are not cleared: the scan rewrites every slot it lists, and reads only the name and
// cache flag of a slot it is about to overwrite.
FileList* allocate_file_list(pc::Runtime& runtime);
InfoList* allocate_info_list(pc::Runtime& runtime);
void release_file_list(pc::Runtime& runtime, FileList*& list);
// The browser's lists at its start: both allocated, and no slot's SAUCE information taken as
// probed yet.
void allocate_browser_lists(BrowserState& browser, pc::Runtime& runtime);

// Text values are the program's short strings: at most 255 characters, longer ones cut.
std::string short_text(std::string text);

}  // namespace qm
