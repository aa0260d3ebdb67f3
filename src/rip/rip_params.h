// RIPscrip parameters: groups of base-36 digits at fixed places of a command text.
#pragma once
#include <cstdint>
#include <string_view>

namespace qm {

// The digits in the order of their values 0-35; only upper-case letters are digits.
constexpr std::string_view RIP_DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The value of a group of digits, the last character in the units place. A character that is
// not a digit (a lower-case letter among them) counts as the digit -1. Empty text: 0.
int32_t mega_value(std::string_view text);

// The parameter of `command` at `position` (counted from 1) with at most `width` digits, fewer
// when the command ends earlier, none when it ends before the position; cut to its low 16 bits.
uint16_t rip_param(std::string_view command, int position, int width);

}  // namespace qm
