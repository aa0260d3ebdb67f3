// The machine's observable state as JSON: the mode shown (the BIOS mode, or the VESA mode's
// number while one is on) with the screen's width and height in pixels, the text screen,
// attributes, cursor, CRTC display registers, DAC, frame count and the whole text memory.
// Tests and outside checks rely on the field names.
#pragma once
#include <string>

namespace pc {
class Machine;
}

namespace host {

std::string dump_json(pc::Machine& machine);
bool write_text_file(const std::string& path, const std::string& text);

}  // namespace host
