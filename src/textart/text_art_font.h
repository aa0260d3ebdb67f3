// A picture's own font in the VGA's character generator, loaded the way a DOS viewer loads
// one: through the video BIOS's user-font call into the font blocks of plane 2, the character
// map select register for 512 glyphs, and the attribute controller's colour plane enable.
#pragma once
#include "textart/text_art.h"

namespace pc {
class Machine;
}

namespace qm {

// The font block that holds glyphs 256-511 of a 512-glyph font; glyphs 0-255 go to block 0,
// where the mode set puts the ROM font.
constexpr int TEXTART_SECOND_FONT_BLOCK = 1;

// Loads `font` in text mode 3 (interrupt 10h AX=1110h) and fits the screen to its height:
// the maximum scan line, the cursor, the display end and the BIOS's row count. A 512-glyph
// font also takes block 1 (AX=1100h), maps attribute bit 3 to it (AX=1103h) and turns plane 3
// off in the colour plane enable register, so that the bit chooses glyphs and no longer
// brightens the foreground: eight foreground colours remain.
void load_text_art_font(pc::Machine& machine, const TextArtFont& font);

// After the view, before the mode set that brings the ROM font back to block 0: empties the
// second block again, as the machine started with it, so that plane 2 is as the browser had
// it.
void unload_text_art_font(pc::Machine& machine, const TextArtFont& font);

}  // namespace qm
