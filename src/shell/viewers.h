// The viewers the browser hands a file to, one function each. The current directory is the
// listed one, so all but the text viewer take the entry's bare DOS name.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

struct Program;

// The ANSI and text viewer: paints the file into the text memory and lets the user scroll;
// sets text mode 3 again before it returns.
void view_text(Program& program, const std::string& full_name);
// The ZIP lister: the archive's members through the console driver's standard output.
void zip_list(Program& program, std::string_view name);
// The GIF viewer: leaves its result code in program.viewer_result.
void gif_view(Program& program, std::string_view name);
// The PCX viewer: returns its result code.
uint8_t pcx_view(Program& program, std::string_view name);
// The RIPscrip viewer: restores text mode itself.
void rip_view(Program& program, std::string_view name);

}  // namespace qm
