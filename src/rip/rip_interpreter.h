// The RIPscrip command interpreter: one command text at a time (the text between two "|" of a
// command line, escapes resolved), drawn through the graphics library. Level-0 drawing, style
// and palette commands and the level-1 image commands get, put, load icon and copy region;
// every other command is ignored.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {
class Graph;
}

namespace qm {

// The interpreter's own state; everything else is the graphics library's.
struct RipState {
    // The colour of the last "c" command, used only by "X"; never reset, so it carries over
    // from one file to the next.
    int16_t draw_color = 0;
    // The image block of "1C" and "1I"; empty when there is none.
    std::vector<uint8_t> clipboard;
};

// Icon files of the current directory. The program's implementation ends the program through
// the run-time error report when a file that exists cannot be read.
class RipFiles {
public:
    virtual ~RipFiles() = default;
    // A directory search for `name` accepting every attribute finds an entry.
    virtual bool file_exists(std::string_view name) = 0;
    // The whole file; returns false (nothing read) when it holds 64 KB or more.
    virtual bool read_file(std::string_view name, std::vector<uint8_t>& data) = 0;
};

// The point list of the polygon commands holds this many points.
constexpr int RIP_MAX_POINTS = 200;

void rip_execute(RipState& state, pc::Graph& graph, RipFiles& files, std::string_view command);

// Empties the clipboard (at the start of every view, and for "*").
void rip_clear_clipboard(RipState& state);

}  // namespace qm
