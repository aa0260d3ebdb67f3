// Stroked fonts as the library loads them from ".CHR" files. The file begins with "PK", 8, 8,
// a description ended by Ctrl-Z and the header size (16-bit) behind it; at the header size
// stands the stroke header:
//
//   +00h byte   '+' (a stroked font)          +01h word  number of characters
//   +03h byte   (unused)                      +04h byte  first character
//   +05h word   offset of the strokes, from the stroke header
//   +07h byte   scan flag                     +08h sbyte origin to the top of a capital
//   +09h sbyte  origin to the baseline        +0Ah sbyte origin to the bottom of a descender
//   +0Bh 5      name and a spare byte         +10h words offsets of each character's strokes
//   then one byte a character: its width; then the strokes.
//
// A stroke is two bytes: bit 7 of each is an op bit, bits 6-0 a signed coordinate (x, then y
// upwards from the baseline). Ops: 0 0 end of the character, 0 1 scan (not drawn), 1 0 move
// to (x, y), 1 1 draw to (x, y).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace pc {

class StrokedFont {
public:
    struct Stroke {
        int x = 0;
        int y = 0;  // upwards from the baseline
        bool draw = false;
    };

    // Named limits: a glyph longer than this is cut (no real font comes near it).
    static constexpr size_t MAX_STROKES_PER_GLYPH = 2048;

    // The font in `file`, or nullptr when the file is not a valid stroked font.
    static std::unique_ptr<StrokedFont> parse(std::span<const uint8_t> file);

    const std::vector<Stroke>& strokes(uint8_t ch) const { return m_glyphs[ch]; }
    int width(uint8_t ch) const { return m_widths[ch]; }
    int capital_top() const { return m_capital_top; }
    int descender() const { return m_descender; }

private:
    std::array<std::vector<Stroke>, 256> m_glyphs;
    std::array<int, 256> m_widths{};
    int m_capital_top = 0;
    int m_descender = 0;
};

}  // namespace pc
