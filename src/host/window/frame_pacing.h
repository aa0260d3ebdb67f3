// When a finished machine frame goes to the monitor. The machine draws at its own rate (70
// frames a second in text mode, 60 in the others) and the monitor shows at its own; with
// vertical sync a present waits for the monitor, so presenting every frame of a machine that
// is faster than the monitor would hold its clock back a little more each second.
#pragma once
#include <cstdint>
#include <limits>

namespace host {

// The last present time of a window that has presented nothing yet.
constexpr int64_t NEVER_PRESENTED = std::numeric_limits<int64_t>::min();

// Whether the frame finished at `now_ns` is presented now (all times in wall nanoseconds).
// It waits only when the monitor has shown a frame less than `refresh_ns` ago and the machine's
// next frame, due at `next_frame_ns`, comes before the monitor's next refresh: that newer
// frame is the one the refresh would show. `refresh_ns` <= 0 (no vertical sync, or a monitor of
// unknown rate) presents every frame.
bool should_present(int64_t now_ns, int64_t last_present_ns, int64_t refresh_ns, int64_t next_frame_ns);

// When a frame that was held back is presented at the latest, if no newer frame replaced it:
// at the monitor's next refresh.
int64_t held_frame_due_ns(int64_t last_present_ns, int64_t refresh_ns);

}  // namespace host
