// The video BIOS's character generator services (interrupt 10h AH=11h) and the choice of scan
// lines for the text mode (AH=12h BL=30h): fonts into plane 2, and the CRTC and the BIOS data
// fitted to a font's height, as the VGA BIOS does it.
#include <algorithm>

#include "data/vga_fonts.h"
#include "pc/machine.h"
#include "pc/video/video_bios.h"

namespace pc {

namespace {

constexpr int TEXT_COLUMNS = 80;
constexpr int GLYPHS = 256;
constexpr int MAX_GLYPH_HEIGHT = static_cast<int>(FONT_GLYPH_BYTES);
constexpr uint8_t CRTC_OVERFLOW = 0x07;
constexpr uint8_t CRTC_MAX_SCAN_LINE = 0x09;
constexpr uint8_t CRTC_CURSOR_START = 0x0a;
constexpr uint8_t CRTC_CURSOR_END = 0x0b;
constexpr uint8_t CRTC_VERTICAL_RETRACE_END = 0x11;
constexpr uint8_t CRTC_VERTICAL_DISPLAY_END = 0x12;
constexpr uint8_t CRTC_PROTECT = 0x80;
constexpr uint8_t SEQUENCER_MAP_SELECT = 0x03;

struct RomFont {
    const uint8_t* glyphs;
    int height;
};

// The ROM font of an AL=x1h, x2h or x4h call; no glyphs for the other values.
RomFont rom_font(uint8_t al)
{
    switch (al & 0x0f) {
    case 0x01:
        return {data::VGA_FONT_8X14, 14};
    case 0x02:
        return {data::VGA_FONT_8X8, 8};
    case 0x04:
        return {data::VGA_FONT_8X16, 16};
    default:
        return {nullptr, 0};
    }
}

void crtc_write(Machine& machine, uint8_t index, uint8_t value)
{
    machine.out(0x3d4, index);
    machine.out(0x3d5, value);
}

uint8_t crtc_read(Machine& machine, uint8_t index)
{
    machine.out(0x3d4, index);
    return machine.in(0x3d5);
}

}  // namespace

void VideoBios::character_generator(Regs& regs)
{
    if (m_machine.vga().kind != DisplayKind::text)
        return;
    const uint8_t al = regs.al();
    if (al == 0x03) {
        m_machine.out(0x3c4, SEQUENCER_MAP_SELECT);
        m_machine.out(0x3c5, regs.bl());
        return;
    }
    if (al == 0x30) {
        regs.cx = m_machine.bda().word(bda::CHAR_HEIGHT);
        regs.set_dl(m_machine.bda().byte(bda::VIDEO_ROWS));
        return;
    }
    if (al != 0x01 && al != 0x02 && al != 0x04 && al != 0x11 && al != 0x12 && al != 0x14)
        return;  // AL=00h/10h need their table: load_user_font
    const RomFont font = rom_font(al);
    load_font(regs.bl() & 7, font.glyphs, font.height, 0, GLYPHS);
    if (al & 0x10)
        fit_screen_to_font(font.height);
}

void VideoBios::load_user_font(const Regs& regs, std::span<const uint8_t> table)
{
    if (m_machine.vga().kind != DisplayKind::text || (regs.ax != 0x1100 && regs.ax != 0x1110))
        return;
    const int height = regs.bh();
    if (height < 1 || height > MAX_GLYPH_HEIGHT)
        return;
    const int first = regs.dx;
    const int fits = static_cast<int>(table.size()) / height;
    const int count = std::min({static_cast<int>(regs.cx), fits, std::max(GLYPHS - first, 0)});
    load_font(regs.bl() & 7, table.data(), height, first, count);
    if (regs.al() == 0x10)
        fit_screen_to_font(height);
}

void VideoBios::load_font(int block, const uint8_t* glyphs, int height, int first, int count)
{
    // Each glyph takes 32 bytes of its block; the lines past the font's height are left as
    // they are.
    auto& plane2 = m_machine.vga().plane2;
    const size_t base = font_map_offset(block);
    for (int i = 0; i < count && first + i < GLYPHS; ++i) {
        const size_t at = base + static_cast<size_t>(first + i) * FONT_GLYPH_BYTES;
        std::copy_n(glyphs + static_cast<size_t>(i) * static_cast<size_t>(height), height,
                    plane2.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void VideoBios::fit_screen_to_font(int height)
{
    Machine& m = m_machine;
    BiosDataArea& b = m.bda();
    const int rows = std::max(m.vga().height_px / height, 1);
    const int shown_lines = rows * height - 1;
    b.set_word(bda::CHAR_HEIGHT, static_cast<uint16_t>(height));
    b.set_byte(bda::VIDEO_ROWS, static_cast<uint8_t>(rows - 1));
    b.set_word(bda::VIDEO_PAGE_SIZE, static_cast<uint16_t>(rows * TEXT_COLUMNS * 2));

    crtc_write(m, CRTC_MAX_SCAN_LINE,
               static_cast<uint8_t>((crtc_read(m, CRTC_MAX_SCAN_LINE) & 0xe0) | (height - 1)));
    // The underline cursor on the cell's last lines but one: 06h-07h of 8, 0Bh-0Ch of 14.
    const int cursor_start = height > 8 ? height - 3 : height - 2;
    crtc_write(m, CRTC_CURSOR_START,
               static_cast<uint8_t>((crtc_read(m, CRTC_CURSOR_START) & 0xe0) | cursor_start));
    crtc_write(m, CRTC_CURSOR_END, static_cast<uint8_t>(cursor_start + 1));
    // The display ends after the last whole row. Bits 8 and 9 of the display end live in the
    // overflow register, which the protect bit guards.
    const uint8_t retrace_end = crtc_read(m, CRTC_VERTICAL_RETRACE_END);
    crtc_write(m, CRTC_VERTICAL_RETRACE_END, static_cast<uint8_t>(retrace_end & ~CRTC_PROTECT));
    crtc_write(m, CRTC_VERTICAL_DISPLAY_END, static_cast<uint8_t>(shown_lines & 0xff));
    const uint8_t overflow = crtc_read(m, CRTC_OVERFLOW);
    crtc_write(m, CRTC_OVERFLOW,
               static_cast<uint8_t>((overflow & ~0x42) | ((shown_lines >> 7) & 0x02) |
                                    ((shown_lines >> 3) & 0x40)));
    crtc_write(m, CRTC_VERTICAL_RETRACE_END, retrace_end);
}

void VideoBios::select_scan_lines(Regs& regs)
{
    BiosDataArea& b = m_machine.bda();
    const int flags = b.byte(bda::VGA_FLAGS) & ~(bda::VGA_FLAGS_400_LINES | bda::VGA_FLAGS_200_LINES);
    if (regs.al() == 0x01)
        b.set_byte(bda::VGA_FLAGS, static_cast<uint8_t>(flags));
    else if (regs.al() == 0x02)
        b.set_byte(bda::VGA_FLAGS, static_cast<uint8_t>(flags | bda::VGA_FLAGS_400_LINES));
    else
        return;
    regs.set_al(0x12);
}

}  // namespace pc
