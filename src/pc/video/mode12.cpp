#include "pc/video/mode12.h"
#include "pc/video/teletype_motion.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/vga_fonts.h"
#include "pc/machine.h"
#include "pc/video/vga_palettes.h"

namespace pc {

namespace {

constexpr int REFRESH_HZ = 60;
constexpr int CELL_W = 8;
constexpr int CELL_H = 16;
constexpr int COLUMNS = MODE12_WIDTH / CELL_W;
constexpr int ROWS = MODE12_HEIGHT / CELL_H;
constexpr size_t SCREEN_BYTES = static_cast<size_t>(MODE12_WIDTH) * MODE12_HEIGHT;
constexpr int BEL_HZ = 896;
constexpr int BEL_MS = 500;

// CRT controller registers 00h-18h of the 640 x 480 modes (25 MHz dot clock, 60 Hz).
constexpr std::array<uint8_t, VgaCrtc::REGISTERS> MODE12_CRTC = {
    0x5f, 0x4f, 0x50, 0x82, 0x54, 0x80, 0x0b, 0x3e, 0x00, 0x40, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0xea, 0x8c, 0xdf, 0x28, 0x00, 0xe7, 0x04, 0xe3, 0xff};

void set_mode12(Machine& machine, bool keep_memory)
{
    Vga& vga = machine.vga();
    vga.kind = DisplayKind::planar4;
    vga.width_px = MODE12_WIDTH;
    vga.height_px = MODE12_HEIGHT;
    vga.refresh_hz = REFRESH_HZ;
    vga.bytes_per_row = MODE12_WIDTH;
    vga.renderer = &render_planar4;
    vga.sequencer = {0x03, 0x01, 0x0f, 0x00, 0x06, 0x00, 0x00, 0x00};
    vga.graphics = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0f, 0xff};
    vga.misc_output = 0xe3;
    vga.crtc.load(MODE12_CRTC);
    vga.attribute.load_mode(EGA_ATTRIBUTE_PALETTE, 0x01, 0x00);
    vga.dac.load(0, ega_dac_palette());
    if (!keep_memory)
        std::fill_n(vga.graphics_memory.begin(), SCREEN_BYTES, uint8_t{0});

    BiosDataArea& b = machine.bda();
    b.set_word(bda::VIDEO_COLUMNS, COLUMNS);
    b.set_word(bda::VIDEO_PAGE_SIZE, 0xa000);
    b.set_word(bda::VIDEO_PAGE_START, 0);
    b.set_byte(bda::VIDEO_ROWS, ROWS - 1);
    b.set_word(bda::CHAR_HEIGHT, CELL_H);
}

void draw_glyph(Vga& vga, uint8_t ch, uint8_t colour, int column, int row)
{
    uint8_t* screen = vga.graphics_memory.data();
    const uint8_t* glyph = &data::VGA_FONT_8X16[ch * CELL_H];
    auto fg = static_cast<uint8_t>(colour & 0x0f);
    bool xor_put = (colour & 0x80) != 0;
    for (int y = 0; y < CELL_H; ++y) {
        uint8_t* px = screen + (row * CELL_H + y) * MODE12_WIDTH + column * CELL_W;
        for (int x = 0; x < CELL_W; ++x) {
            bool on = (glyph[y] >> (7 - x)) & 1;
            if (xor_put)
                px[x] = static_cast<uint8_t>(px[x] ^ (on ? fg : 0));
            else
                px[x] = on ? fg : 0;
        }
    }
}

void scroll_up(Vga& vga)
{
    uint8_t* screen = vga.graphics_memory.data();
    size_t line = static_cast<size_t>(MODE12_WIDTH) * CELL_H;
    std::memmove(screen, screen + line, SCREEN_BYTES - line);
    std::memset(screen + SCREEN_BYTES - line, 0, line);
}

void teletype(Machine& machine, uint8_t ch, uint8_t colour)
{
    BiosDataArea& b = machine.bda();
    uint16_t pos = b.word(bda::CURSOR_POSITION);
    int row = std::min(pos >> 8, ROWS - 1);
    int col = std::min(pos & 0xff, COLUMNS - 1);
    if (ch == 0x07) {
        machine.beep(BEL_HZ, BEL_MS);
        return;
    }
    if (teletype_advance(ch, col, row)) {
        draw_glyph(machine.vga(), ch, colour, col, row);
        teletype_step(col, row, COLUMNS);
    }
    if (row >= ROWS) {
        scroll_up(machine.vga());
        row = ROWS - 1;
    }
    b.set_word(bda::CURSOR_POSITION, make_word(static_cast<uint8_t>(row), static_cast<uint8_t>(col)));
}

// Interrupt 10h function 10h, AL=00h: attribute palette register BL takes the EGA value BH.
// The other palette functions fall through to the BIOS's own.
bool palette_service(Machine& machine, Regs& regs)
{
    if (regs.al() != 0x00)
        return false;
    if (regs.bl() < 16)
        machine.vga().attribute.set_reg(regs.bl(), static_cast<uint8_t>(regs.bh() & 0x3f));
    return true;
}

}  // namespace

void install_mode12(Machine& machine)
{
    VideoBios& bios = machine.video_bios();
    bios.add_mode(MODE_12H, [&machine](bool keep_memory) { set_mode12(machine, keep_memory); });
    bios.set_graphics_teletype([&machine](uint8_t ch, uint8_t colour) {
        if (machine.vga().kind == DisplayKind::planar4)
            teletype(machine, ch, colour);
    });
    bios.add_service(0x10, [&machine](Regs& regs) { return palette_service(machine, regs); });
}

std::span<uint8_t> mode12_screen(Vga& vga)
{
    return std::span(vga.graphics_memory.data(), SCREEN_BYTES);
}

void render_planar4(const Vga& vga, uint64_t, Frame& out)
{
    out.width = MODE12_WIDTH;
    out.height = MODE12_HEIGHT;
    out.pixels.resize(SCREEN_BYTES);
    std::array<uint8_t, 16> lookup;
    uint8_t plane_enable = vga.attribute.reg(0x12) & 0x0f;
    for (int c = 0; c < 16; ++c)
        lookup[c] = vga.attribute.dac_index(c & plane_enable);
    const uint8_t* screen = vga.graphics_memory.data();
    for (size_t i = 0; i < SCREEN_BYTES; ++i)
        out.pixels[i] = lookup[screen[i] & 0x0f];
}

}  // namespace pc
