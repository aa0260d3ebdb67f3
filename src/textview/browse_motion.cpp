// The motion of a browsed picture: speed from the keys, friction, and a bounce at both ends.
#include <algorithm>

#include "textview/text_view.h"

namespace qm {
namespace {
constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_SPACE = 32;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_PGUP = 0x49;
constexpr uint8_t SCAN_END = 0x4f;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PGDN = 0x51;

// Ten rows below the top, five rows above the end: closer than that, a page key moves gently.
constexpr int32_t PGUP_FAST_ABOVE = 160;
constexpr int32_t PGDN_FAST_ABOVE = 80;

int8_t add_speed(int8_t speed, int delta)
{
    // Several quick page presses would carry an 8-bit speed past its range and turn the motion
    // around; it stays at the fastest speed in that direction instead.
    return static_cast<int8_t>(std::clamp(speed + delta, -128, 127));
}
}  // namespace

void browse_step(ScrollMotion& m, uint8_t key, uint8_t extended_key, int32_t end)
{
    if (key == KEY_ENTER || key == KEY_SPACE)
        m.speed = 0;
    switch (extended_key) {
    case SCAN_HOME:
        m.speed = 0;
        m.position = 0;
        break;
    case SCAN_END:
        m.speed = 0;
        m.position = end;
        break;
    case SCAN_UP:
        m.speed = add_speed(m.speed, -3);
        break;
    case SCAN_PGUP:
        m.speed = add_speed(m.speed, m.position > PGUP_FAST_ABOVE ? -16 : -6);
        break;
    case SCAN_DOWN:
        m.speed = add_speed(m.speed, 3);
        break;
    case SCAN_PGDN:
        m.speed = add_speed(m.speed, end - m.position > PGDN_FAST_ABOVE ? 16 : 6);
        break;
    default:
        break;
    }
    m.position += m.speed;
    if (++m.frame_count == 3) {
        m.frame_count = 0;
        if (m.speed > 0)
            --m.speed;
        else if (m.speed < 0)
            ++m.speed;
    }
    if (m.position > end) {
        m.position = end;
        m.speed = static_cast<int8_t>(-(m.speed / 2));
    }
    if (m.position < 0) {
        m.position = 0;
        m.speed = static_cast<int8_t>(-(m.speed / 2));
    }
}

}  // namespace qm
