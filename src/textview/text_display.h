// The text screen a look asks for, set up the way a DOS viewer does it: the video BIOS's
// fonts and scan lines (interrupt 10h AH=11h and AH=12h BL=30h), the sequencer's 8-dot cells,
// the attribute controller's blink bit; and put back when the view ends.
#pragma once
#include <cstdint>

#include "textview/text_look.h"

namespace pc {
class Machine;
}

namespace qm {

struct TextDisplay {
    int rows = 25;          // character rows on the screen
    int cell_height = 16;   // scan lines a row
    bool lines_350 = false;          // the text mode was set again on 350 scan lines
    bool blink_changed = false;      // the attribute mode control register was changed...
    uint8_t mode_control = 0;        // ...from this value
};

// Sets the screen up for `look` from text mode 3 as the browser leaves it, keeping the text
// memory. The plain look changes nothing and gives 25 rows of 16 lines.
TextDisplay open_text_display(pc::Machine& machine, const TextLook& look);

// Puts back the blink bit and the 400 scan lines for the next mode set; the viewer then sets
// text mode 3 as always, which undoes the rest.
void close_text_display(pc::Machine& machine, const TextDisplay& display);

}  // namespace qm
