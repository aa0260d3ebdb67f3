// The RIP viewer: draws a RIPscrip file on the 640 x 480, 16-colour screen, waits for a key
// and returns to the text mode it found. Also the registration of the graphics driver, which
// the program does once at start-up.
#pragma once
#include <cstdint>
#include <string_view>

namespace qm {

struct Program;

// Stage 1 of a run: registers the EGA/VGA driver with the graphics library. On failure it
// clears the text screen, writes the library's message and ends the program with code 1.
void rip_register_driver(Program& program);

// Shows `name` (an 8.3 name in the current directory; ".RIP" is added when it has no dot).
// Returns with the previous video mode set again; does not return when the adapter is below
// EGA, graphics cannot start or the file is missing (each ends the program with code 1).
void rip_view(Program& program, std::string_view name);

// A directory search for `name` that accepts every attribute finds an entry.
bool rip_file_exists(Program& program, std::string_view name);

// Writes `text` through the BIOS teletype on page 0 in the foreground colour `colour`.
void bios_text_out(Program& program, std::string_view text, uint8_t colour);

}  // namespace qm
