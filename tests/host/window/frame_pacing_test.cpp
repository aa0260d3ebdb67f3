// The choice between presenting a finished frame now and leaving it for the monitor's next
// refresh.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/window/frame_pacing.h"

namespace {

constexpr int64_t MS = 1'000'000;
constexpr int64_t REFRESH_60 = 16'666'667;  // a 60 Hz monitor
constexpr int64_t FRAME_70 = 14'285'714;    // the machine's text mode

TEST(WindowFramePacing, PresentsAtMostOncePerRefreshAndNeverHoldsTheLastFrame)
{
    struct Case {
        const char* what;
        int64_t now, last, refresh, next_frame;
        bool present;
    };
    const Case cases[] = {
        {"first frame ever", 1000 * MS, host::NEVER_PRESENTED, REFRESH_60, 1000 * MS + FRAME_70, true},
        {"no vertical sync", 1000 * MS, 999 * MS, 0, 1000 * MS + FRAME_70, true},
        {"a refresh has passed", 1000 * MS, 1000 * MS - REFRESH_60, REFRESH_60, 1000 * MS + MS, true},
        {"long after the last present", 5000 * MS, 1000 * MS, REFRESH_60, 5000 * MS + MS, true},
        {"newer frame before the refresh", 1000 * MS, 998 * MS, REFRESH_60, 1000 * MS + FRAME_70, false},
        {"newer frame just before the refresh", 1000 * MS, 990 * MS, REFRESH_60,
         990 * MS + REFRESH_60 - 1, false},
        {"newer frame at the refresh", 1000 * MS, 990 * MS, REFRESH_60, 990 * MS + REFRESH_60, true},
        {"newer frame only after the refresh", 1000 * MS, 995 * MS, REFRESH_60, 1000 * MS + FRAME_70,
         true},
        {"machine behind, next frame already due", 1000 * MS, 995 * MS, REFRESH_60, 990 * MS, false},
        {"a 120 Hz monitor shows every 70 Hz frame", 1000 * MS, 1000 * MS - FRAME_70, 8'333'333,
         1000 * MS + FRAME_70, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::should_present(c.now, c.last, c.refresh, c.next_frame), c.present) << c.what;
}

TEST(WindowFramePacing, SeventyHertzOnASixtyHertzMonitorKeepsTheMachineOnTime)
{
    // A monitor with vertical sync: a present returns at the next refresh. The machine's
    // frames are due every FRAME_70 and come late only while a present holds the program.
    // A held frame is shown at its due time unless a newer one comes first.
    const auto next_refresh = [](int64_t t) { return (t / REFRESH_60 + 1) * REFRESH_60; };
    int64_t last = host::NEVER_PRESENTED;
    int64_t busy_until = 0;
    int64_t worst_lag = 0;
    int presented = 0;
    bool held = false;
    for (int i = 0; i < 700; ++i) {
        const int64_t due = i * FRAME_70;
        if (held && host::held_frame_due_ns(last, REFRESH_60) <= due) {
            last = next_refresh(std::max(busy_until, host::held_frame_due_ns(last, REFRESH_60)));
            busy_until = last;
            ++presented;
        }
        const int64_t now = std::max(due, busy_until);
        worst_lag = std::max(worst_lag, now - due);
        held = !host::should_present(now, last, REFRESH_60, due + FRAME_70);
        if (!held) {
            last = busy_until = next_refresh(now);
            ++presented;
        }
    }
    // Ten seconds: every refresh shows a frame, and the machine never falls a refresh behind.
    EXPECT_GE(presented, 599);
    EXPECT_LE(presented, 601);
    EXPECT_LT(worst_lag, REFRESH_60);
}

TEST(WindowFramePacing, AHeldFrameIsDueAtTheNextRefresh)
{
    EXPECT_EQ(host::held_frame_due_ns(1000 * MS, REFRESH_60), 1000 * MS + REFRESH_60);
    // Without pacing nothing is ever held, so anything held is due at once.
    EXPECT_LT(host::held_frame_due_ns(1000 * MS, 0), 0);
    EXPECT_LT(host::held_frame_due_ns(host::NEVER_PRESENTED, REFRESH_60), 0);
}

}  // namespace
