// The text routines of the ZIP listing: widths that skip colour codes, fixed-width fields, and
// the date, time, CRC and attribute columns. Texts are code page 437 bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// Characters of `text`, where 03h or "^" that is not the last character counts as nothing
// together with the character after it (a colour code).
int visible_length(std::string_view text);
// Blanks in front up to `width`; a longer text keeps its first `width` characters.
std::string fit_right(std::string_view text, int width);
// Blanks behind up to `width`; a longer text loses characters from its end.
std::string fit_left(std::string_view text, int width);
// One character gets a "0" in front; more than two keep the last two.
std::string two_digits(std::string_view text);
// Eight lower-case hexadecimal digits, most significant first.
std::string hex_long(uint32_t value);
// MM-DD-YY from a DOS date word (the year counts from 1980, shown as two digits).
std::string date_text(uint16_t date);
// HH:MM from a DOS time word.
std::string time_text(uint16_t time);
// "shr?*": system, hidden, read-only, volume label, encrypted; "--w- " when none is set.
std::string attr_text(uint8_t attributes, uint8_t flags);
// Decimal, with "-" in front when negative.
std::string long_text(int32_t value);

}  // namespace qm
