#include "textview/text_display.h"

#include "pc/machine.h"
#include "textview/vga_registers.h"

namespace qm {
namespace {

//  3C0h index 10h  Attribute Mode Control  ----x--- attribute bit 7 blinks
//  3C0h index 13h  Horizontal Pixel Panning  8 for 9-dot cells, 0 for 8-dot cells
//  3C4h index 00h  Sequencer Reset         ------xx 01h holds the sequencer while the
//                                                   clock changes, 03h runs it
//  3C4h index 01h  Clocking Mode           -------x 8-dot cells
//  3C2h/3CCh Miscellaneous Output          ----xx-- dot clock: 00 25 MHz (640), 01 28 MHz (720)
constexpr uint16_t MISC_WRITE = 0x3c2;
constexpr uint16_t MISC_READ = 0x3cc;
constexpr uint8_t ATTR_MODE_CONTROL = 0x10;
constexpr uint8_t ATTR_PIXEL_PANNING = 0x13;
constexpr uint8_t MODE_CONTROL_BLINK = 0x08;
constexpr uint8_t SEQ_RESET = 0x00;
constexpr uint8_t SEQ_CLOCKING_MODE = 0x01;
constexpr uint8_t CLOCKING_EIGHT_DOTS = 0x01;
constexpr uint8_t MISC_CLOCK_SELECT = 0x0c;

pc::Regs int10(pc::Machine& machine, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0)
{
    pc::Regs regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    machine.int86(0x10, regs);
    return regs;
}

// 8-dot cells: 80 columns in 640 dots, on the 25 MHz clock so the screen keeps its timing.
void set_eight_dot_cells(pc::Machine& machine)
{
    sequencer_write(machine, SEQ_RESET, 0x01);
    sequencer_set_bits(machine, SEQ_CLOCKING_MODE, CLOCKING_EIGHT_DOTS);
    machine.out(MISC_WRITE, static_cast<uint8_t>(machine.in(MISC_READ) & ~MISC_CLOCK_SELECT));
    sequencer_write(machine, SEQ_RESET, 0x03);
    attribute_write(machine, ATTR_PIXEL_PANNING, 0x00);
}

}  // namespace

TextDisplay open_text_display(pc::Machine& machine, const TextLook& look)
{
    TextDisplay display;
    const bool lines_350 = look.font == TextFont::ega || look.font == TextFont::ega43;
    if (lines_350) {
        // 350 lines take effect at a mode set; bit 7 of the mode keeps the text memory, and
        // the cursor keeps the shape it had (hidden, as the browser leaves it).
        const uint16_t cursor_shape = int10(machine, 0x0300).cx;
        int10(machine, 0x1201, 0x0030);
        int10(machine, 0x0083);
        int10(machine, 0x0100, 0, cursor_shape);
        display.lines_350 = true;
    }
    if (look.font == TextFont::ega43 || look.font == TextFont::vga50)
        int10(machine, 0x1112, 0x0000);  // the 8 x 8 font into block 0, rows fitted to it
    if (look.eight_dots)
        set_eight_dot_cells(machine);
    if (look.ice_colours) {
        display.mode_control = attribute_read(machine, ATTR_MODE_CONTROL);
        attribute_write(machine, ATTR_MODE_CONTROL,
                        static_cast<uint8_t>(display.mode_control & ~MODE_CONTROL_BLINK));
        display.blink_changed = true;
    }
    const pc::Regs info = int10(machine, 0x1130);
    display.cell_height = info.cx;
    display.rows = info.dl() + 1;
    return display;
}

void close_text_display(pc::Machine& machine, const TextDisplay& display)
{
    if (display.blink_changed)
        attribute_write(machine, ATTR_MODE_CONTROL, display.mode_control);
    if (display.lines_350)
        int10(machine, 0x1202, 0x0030);
}

}  // namespace qm
