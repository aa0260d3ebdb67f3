// A text-art picture rendered whole, in modern mode: the picture set up on the VGA as its
// viewer sets it up (its font sets the rows' height and how many a screen shows), then every
// screenful of it, 80 columns wide, shown through the CRTC's start address and drawn, and the
// drawings put side by side.
#pragma once
#include <string>

#include "pc/video/frame.h"
#include "textart/text_art.h"

namespace qm {
struct Program;
}

namespace host {

// Renders the file `dos_path` of `format` (a screen format, not PCBoard or Avatar) into `out`;
// false with `reason` when the file cannot be read or decoded or holds no cells.
bool text_art_picture(qm::Program& program, const std::string& dos_path, qm::TextArtFormat format, pc::Frame& out,
                      std::string& reason);

}  // namespace host
