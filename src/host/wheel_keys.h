// The mouse wheel as the program knows it: it scrolls with the cursor keys, so each step of
// the wheel, in the window and in the terminal, reaches it as the BIOS entry of Up or Down.
#pragma once
#include <cstdint>

namespace host {

constexpr uint16_t WHEEL_UP_KEY = 0x4800;
constexpr uint16_t WHEEL_DOWN_KEY = 0x5000;
// Steps of one wheel event beyond this many are dropped: a flung wheel must not keep the view
// scrolling long after it stopped.
constexpr int MAX_WHEEL_STEPS = 4;

}  // namespace host
