// One file rendered as the viewer shows it, on a headless machine of its own: the picture the
// batch renderer writes, or the reason there is none.
#pragma once
#include <memory>
#include <string>

#include "pc/profile.h"
#include "pc/video/frame.h"

namespace pc {
class PackCache;
}

namespace host {

struct RenderOutcome {
    bool ok = false;
    pc::Frame picture;
    std::string reason;  // why there is no picture: the viewer's own message where it has one
};

// Renders the host file `name` of the host directory `dir`, or, when `member` is given, the
// member of the pack `name` at that DOS path ("ART.ANS", "INNER.ZIP\\ART\\X.ANS"):
// - text and ANSI: every row of the virtual screen that the file fills (at least the screen's
//   rows, at most the 204 of the text memory; in modern mode the 16,384 of the tall screen),
//   in 9-dot cells 720 pixels wide (in modern mode: the cells, font and colours its SAUCE
//   record asks for);
// - the text-art formats in modern mode: every cell of the picture;
// - RIP, GIF, PCX and ZIP: the screen at the moment the viewer waits for its key.
// The viewers run on a machine that starts in `dir` with no music, no fades and a clock that
// never waits. Its DOS opens packs through `packs` when given one: a cache of the calling
// thread, which renders of many members of one pack share.
RenderOutcome render_picture(const std::string& dir, const std::string& name, const pc::Profile& profile,
                             const std::string& member = {},
                             std::shared_ptr<pc::PackCache> packs = nullptr);

}  // namespace host
