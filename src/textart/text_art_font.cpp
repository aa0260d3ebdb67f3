// The user-font calls of the video BIOS and the two registers of a 512-glyph font, as the
// text-art viewer makes them.
#include "textart/text_art_font.h"

#include <algorithm>
#include <span>
#include <vector>

#include "pc/machine.h"
#include "textview/vga_registers.h"

namespace qm {
namespace {

//  3C0h index 12h  Colour Plane Enable  ----xxxx the planes (attribute bits 0-3) that reach
//                                                the palette; 07h leaves bit 3 to the font
constexpr uint8_t ATTR_COLOUR_PLANE_ENABLE = 0x12;
constexpr uint8_t PLANES_0_TO_2 = 0x07;
// Character map select: map B (attribute bit 3 clear) block 0, map A (bit 3 set) block 1.
constexpr uint8_t MAP_A_BLOCK_1 = 0x04;
constexpr int GLYPHS_A_BLOCK = 256;

// Interrupt 10h AX=1100h/1110h: `count` glyphs of `height` bytes from `table` into `block`.
void user_font_call(pc::Machine& machine, uint16_t ax, int block, int height, std::span<const uint8_t> table)
{
    pc::Regs regs;
    regs.ax = ax;
    regs.set_bh(static_cast<uint8_t>(height));
    regs.set_bl(static_cast<uint8_t>(block));
    regs.cx = GLYPHS_A_BLOCK;
    regs.dx = 0;
    machine.video_bios().load_user_font(regs, table);
}

std::span<const uint8_t> glyph_block(const TextArtFont& font, int first_glyph)
{
    const size_t block_bytes = static_cast<size_t>(GLYPHS_A_BLOCK) * static_cast<size_t>(font.height);
    const size_t at = std::min(font.glyphs.size(), static_cast<size_t>(first_glyph) * static_cast<size_t>(font.height));
    return std::span<const uint8_t>(font.glyphs).subspan(at, std::min(block_bytes, font.glyphs.size() - at));
}

}  // namespace

void load_text_art_font(pc::Machine& machine, const TextArtFont& font)
{
    if (font.height < 1 || font.height > TEXTART_MAX_FONT_HEIGHT)
        return;
    user_font_call(machine, 0x1110, 0, font.height, glyph_block(font, 0));
    if (font.glyph_count <= GLYPHS_A_BLOCK)
        return;
    user_font_call(machine, 0x1100, TEXTART_SECOND_FONT_BLOCK, font.height, glyph_block(font, GLYPHS_A_BLOCK));
    pc::Regs regs;
    regs.ax = 0x1103;
    regs.set_bl(MAP_A_BLOCK_1);
    machine.int86(0x10, regs);
    attribute_write(machine, ATTR_COLOUR_PLANE_ENABLE, PLANES_0_TO_2);
}

void unload_text_art_font(pc::Machine& machine, const TextArtFont& font)
{
    if (font.glyph_count <= GLYPHS_A_BLOCK)
        return;
    const std::vector<uint8_t> empty(static_cast<size_t>(GLYPHS_A_BLOCK) * pc::FONT_GLYPH_BYTES, 0);
    user_font_call(machine, 0x1100, TEXTART_SECOND_FONT_BLOCK, static_cast<int>(pc::FONT_GLYPH_BYTES), empty);
}

}  // namespace qm
