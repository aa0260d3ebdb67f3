#include "host/window/frame_pacing.h"

namespace host {

bool should_present(int64_t now_ns, int64_t last_present_ns, int64_t refresh_ns, int64_t next_frame_ns)
{
    if (refresh_ns <= 0 || last_present_ns == NEVER_PRESENTED)
        return true;
    const int64_t next_refresh_ns = last_present_ns + refresh_ns;
    if (now_ns >= next_refresh_ns)
        return true;
    return next_frame_ns >= next_refresh_ns;
}

int64_t held_frame_due_ns(int64_t last_present_ns, int64_t refresh_ns)
{
    if (refresh_ns <= 0 || last_present_ns == NEVER_PRESENTED)
        return std::numeric_limits<int64_t>::min();
    return last_present_ns + refresh_ns;
}

}  // namespace host
