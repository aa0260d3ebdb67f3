// One file rendered as the viewer shows it, on a headless machine of its own: the picture the
// batch renderer writes, or the reason there is none.
#pragma once
#include <string>

#include "pc/profile.h"
#include "pc/video/frame.h"

namespace host {

struct RenderOutcome {
    bool ok = false;
    pc::Frame picture;
    std::string reason;  // why there is no picture: the viewer's own message where it has one
};

// Renders the host file `name` of the host directory `dir`:
// - text and ANSI: every row of the virtual screen that the file fills (at least the 25 of
//   the screen, at most the 204 of the text memory), 720 pixels wide in 9-dot cells;
// - RIP, GIF, PCX and ZIP: the screen at the moment the viewer waits for its key.
// The viewers run on a machine that starts in `dir` with no music, no fades and a clock that
// never waits.
RenderOutcome render_picture(const std::string& dir, const std::string& name, const pc::Profile& profile);

}  // namespace host
