// What modern mode reads from a text file before it shows it: whether its lines end in bare
// LFs, and the look its SAUCE record asks for (iCE colours, letter spacing, font).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "textart/sauce_record.h"

namespace pc {
class Dos;
}

namespace qm {

// The text screens a SAUCE font name can ask for.
enum class TextFont : uint8_t {
    vga,    // 8 x 16 on 400 scan lines: 25 rows (the text mode's own)
    ega,    // 8 x 14 on 350 scan lines: 25 rows
    ega43,  // 8 x 8 on 350 scan lines: 43 rows
    vga50,  // 8 x 8 on 400 scan lines: 50 rows
};

struct TextLook {
    bool lf_only = false;      // no CR before the end of the text: each LF counts as CR LF
    bool ice_colours = false;  // attribute bit 7 is a bright background, not blink
    bool eight_dots = false;   // 8-dot character cells, 640 pixels wide
    TextFont font = TextFont::vga;
};

// The font a SAUCE font name asks for: "IBM EGA", "IBM EGA43" or "IBM VGA50", alone or with a
// code page after a blank ("IBM EGA43 437"); every other name keeps the VGA's own.
TextFont sauce_font(std::string_view name);

// The look of a text file from its SAUCE record (none: the plain look) and its line ends. The
// flags and the font count for character data of the ASCII, ANSI and ANSiMation types and for
// binary text, the types whose flags say how the characters are drawn.
TextLook text_look(const std::optional<SauceRecord>& sauce, bool has_cr);

// Whether the text of a file (up to its first Ctrl-Z) holds a CR, read through DOS. A file that
// cannot be read counts as holding one, so it keeps the original rules.
bool text_has_cr(pc::Dos& dos, std::string_view name);

// The file's SAUCE record and line ends, read through DOS.
TextLook probe_text_look(pc::Dos& dos, std::string_view name);

}  // namespace qm
