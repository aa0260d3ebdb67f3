// The GIF viewer: the first image of a GIF file on a VESA 256-colour screen chosen by its size,
// decoded row by row onto the screen, then a click of the PC speaker. It leaves its result code
// in the program's viewer result (gif_result codes) and the VESA mode set.
#pragma once
#include <string_view>

namespace qm {

struct Program;

// `name` is a DOS path; without a "." in it ".gif" is appended. Codes 1, 2 and 4 end the view
// before any mode is set; 10 after the mode set failed; the others after the picture.
void gif_view(Program& program, std::string_view name);

}  // namespace qm
