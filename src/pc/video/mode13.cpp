#include "pc/video/mode13.h"

#include <algorithm>

#include "pc/machine.h"
#include "pc/video/linear8_renderer.h"
#include "pc/video/vga_palettes.h"

namespace pc {

namespace {

constexpr uint16_t DAC_WRITE_INDEX = 0x3c8;
constexpr uint16_t DAC_DATA = 0x3c9;
constexpr size_t MODE13_MEMORY_BYTES = 64 * 1024;

// CRT controller registers 00h-18h of mode 13h: 320 x 200 double-scanned to 400 lines, 70 Hz.
constexpr std::array<uint8_t, VgaCrtc::REGISTERS> MODE13_CRTC = {
    0x5f, 0x4f, 0x50, 0x82, 0x54, 0x80, 0xbf, 0x1f, 0x00, 0x41, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x9c, 0x8e, 0x8f, 0x28, 0x40, 0x96, 0xb9, 0xa3, 0xff};

void set_mode13(Machine& machine, bool keep_memory)
{
    Vga& vga = machine.vga();
    vga.kind = DisplayKind::linear8;
    vga.width_px = MODE13_WIDTH;
    vga.height_px = MODE13_HEIGHT;
    vga.refresh_hz = 70;
    vga.bytes_per_row = MODE13_WIDTH;
    vga.renderer = &render_linear8;
    vga.sequencer = {0x03, 0x01, 0x0f, 0x00, 0x0e, 0x00, 0x00, 0x00};  // chain 4
    vga.graphics = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0f, 0xff};
    vga.misc_output = 0x63;
    vga.crtc.load(MODE13_CRTC);
    for (int i = 0; i < 16; ++i)
        vga.attribute.set_reg(i, static_cast<uint8_t>(i));
    vga.attribute.set_reg(0x10, 0x41);
    load_dac_through_ports(machine, vga_default_palette().data());
    if (!keep_memory)
        std::fill_n(vga.graphics_memory.begin(), MODE13_MEMORY_BYTES, uint8_t{0});
    BiosDataArea& b = machine.bda();
    b.set_word(bda::VIDEO_COLUMNS, 40);
    b.set_word(bda::VIDEO_PAGE_SIZE, 0);
    b.set_byte(bda::VIDEO_ROWS, 24);
    b.set_word(bda::CHAR_HEIGHT, 8);
}

}  // namespace

void load_dac_through_ports(Machine& machine, const uint8_t* rgb)
{
    machine.out(DAC_WRITE_INDEX, 0);
    for (int i = 0; i < 256 * 3; ++i)
        machine.out(DAC_DATA, rgb[i]);
}

void install_mode13(Machine& machine)
{
    machine.video_bios().add_mode(0x13, [&machine](bool keep_memory) { set_mode13(machine, keep_memory); });
}

}  // namespace pc
