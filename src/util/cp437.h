// Code page 437, the PC's character set: its glyphs as Unicode, for front ends that show text
// as text (standard output, a terminal, JSON dumps).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace util {

// The Unicode code point of the glyph the VGA shows for a CP437 byte. The control range 00h-1Fh
// and 7Fh map to their pictographs (☺, ♥, ⌂ ...), 00h to a blank.
char32_t cp437_to_unicode(uint8_t byte);

void append_utf8(std::string& out, char32_t code_point);

// CP437 bytes as UTF-8, every byte shown as its glyph.
std::string cp437_to_utf8(std::string_view bytes);

// DOS console output for the host's terminal or log, as the PC's screen shows it: LF and CR
// stay line ends, BEL and BS are dropped (the machine sounds the bell on its own speaker and
// moves its own cursor; passed on, a file or archive member name could ring or rewrite the
// user's terminal), and every other byte becomes its glyph, as the teletype draws it.
std::string cp437_console_to_utf8(std::string_view bytes);

// DOS console output with its line ends as a host's: the CR of each CR LF (and any other)
// dropped, the host's terminal and logs making a line end of LF alone.
std::string without_carriage_returns(std::string_view bytes);

// The CP437 byte of a Unicode code point, or `fallback` when code page 437 has no such glyph.
uint8_t unicode_to_cp437(char32_t code_point, uint8_t fallback = '?');

}  // namespace util
