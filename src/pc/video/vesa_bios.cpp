#include "pc/video/vesa_bios.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/machine.h"
#include "pc/video/linear8_renderer.h"
#include "pc/video/mode13.h"
#include "pc/video/vga_palettes.h"

namespace pc {

namespace {

constexpr std::array<VesaMode, 5> MODES = {{
    {0x100, 640, 400},
    {0x101, 640, 480},
    {0x103, 800, 600},
    {0x105, 1024, 768},
    {0x107, 1280, 1024},
}};

constexpr uint16_t VBE_VERSION = 0x0102;
constexpr uint16_t MEMORY_BLOCKS_64K = GRAPHICS_MEMORY_BYTES / (64 * 1024);
constexpr size_t MODE_LIST_OFFSET = 0x22;
// Supported, extended information present, colour, graphics.
constexpr uint16_t MODE_ATTRIBUTES = 0x001b;
// Window A exists and can be read and written; there is no window B.
constexpr uint8_t WINDOW_A_ATTRIBUTES = 0x07;
constexpr uint8_t MEMORY_MODEL_PACKED_PIXEL = 4;

void put16(std::span<uint8_t> b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::span<uint8_t> b, size_t at, uint32_t v)
{
    put16(b, at, static_cast<uint16_t>(v));
    put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace

const VesaMode* VesaBios::find_mode(uint16_t number)
{
    number &= static_cast<uint16_t>(~vbe::KEEP_MEMORY);
    for (const VesaMode& m : MODES)
        if (m.number == number)
            return &m;
    return nullptr;
}

bool VesaBios::present() const
{
    return m_machine.profile().vesa_granularity_kb > 0;
}

void VesaBios::install()
{
    if (present())
        m_machine.video_bios().add_service(0x4f, [this](Regs& regs) { return interrupt(regs); });
}

bool VesaBios::interrupt(Regs& regs)
{
    switch (regs.al()) {
    case 0x00: {
        std::array<uint8_t, 256> discard{};
        regs.ax = controller_info(discard);
        return true;
    }
    case 0x01: {
        std::array<uint8_t, 256> discard{};
        regs.ax = mode_info(regs.cx, discard);
        return true;
    }
    case 0x02:
        regs.ax = set_mode(regs.bx);
        return true;
    case 0x03:
        regs.bx = shown_mode() ? shown_mode() : m_machine.video_bios().mode();
        regs.ax = vbe::STATUS_OK;
        return true;
    case 0x05:
        regs.ax = window_control(regs) ? vbe::STATUS_OK : vbe::STATUS_FAILED;
        return true;
    default:
        regs.ax = vbe::STATUS_FAILED;
        return true;
    }
}

uint16_t VesaBios::shown_mode() const
{
    const Vga& vga = m_machine.vga();
    return vga.renderer == &render_linear8 && find_mode(m_mode) && vga.width_px != MODE13_WIDTH ? m_mode : 0;
}

uint16_t VesaBios::controller_info(std::span<uint8_t, 256> block) const
{
    if (!present())
        return 0x4f00;
    std::fill(block.begin(), block.end(), uint8_t{0});
    std::memcpy(block.data(), "VESA", 4);
    put16(block, 0x04, VBE_VERSION);
    put32(block, 0x0a, 0);  // capabilities: a fixed 6-bit DAC
    put32(block, 0x0e, MODE_LIST_OFFSET);
    put16(block, 0x12, MEMORY_BLOCKS_64K);
    size_t at = MODE_LIST_OFFSET;
    for (const VesaMode& m : MODES) {
        put16(block, at, m.number);
        at += 2;
    }
    put16(block, at, 0xffff);
    return vbe::STATUS_OK;
}

uint16_t VesaBios::mode_info(uint16_t mode, std::span<uint8_t, 256> block) const
{
    if (!present())
        return 0x4f01;
    const VesaMode* m = find_mode(mode);
    if (!m)
        return vbe::STATUS_FAILED;
    namespace f = vbe_mode_info;
    std::fill(block.begin(), block.end(), uint8_t{0});
    const auto granularity = static_cast<uint16_t>(m_machine.profile().vesa_granularity_kb);
    put16(block, f::MODE_ATTRIBUTES, MODE_ATTRIBUTES);
    block[f::WIN_A_ATTRIBUTES] = WINDOW_A_ATTRIBUTES;
    put16(block, f::WIN_GRANULARITY, granularity);
    put16(block, f::WIN_SIZE, 64);
    put16(block, f::WIN_A_SEGMENT, vbe::WINDOW_SEGMENT);
    put32(block, f::WIN_FUNC_PTR, vbe::WINDOW_FUNCTION);
    put16(block, f::BYTES_PER_SCAN_LINE, m->width);
    put16(block, f::X_RESOLUTION, m->width);
    put16(block, f::Y_RESOLUTION, m->height);
    block[f::X_CHAR_SIZE] = 8;
    block[f::Y_CHAR_SIZE] = 16;
    block[f::NUMBER_OF_PLANES] = 1;
    block[f::BITS_PER_PIXEL] = 8;
    block[f::NUMBER_OF_BANKS] = 1;
    block[f::MEMORY_MODEL] = MEMORY_MODEL_PACKED_PIXEL;
    const uint32_t screen_bytes = uint32_t{m->width} * m->height;
    block[f::NUMBER_OF_IMAGE_PAGES] = static_cast<uint8_t>(GRAPHICS_MEMORY_BYTES / screen_bytes - 1);
    block[f::RESERVED] = 1;
    return vbe::STATUS_OK;
}

uint16_t VesaBios::set_mode(uint16_t mode)
{
    if (!present())
        return 0x4f02;
    const VesaMode* m = find_mode(mode);
    if (!m)
        return vbe::STATUS_FAILED;
    Vga& vga = m_machine.vga();
    vga.kind = DisplayKind::linear8;
    vga.width_px = m->width;
    vga.height_px = m->height;
    vga.refresh_hz = vbe::REFRESH_HZ;
    vga.bytes_per_row = m->width;
    vga.renderer = &render_linear8;
    vga.sequencer = {0x03, 0x01, 0x0f, 0x00, 0x0e, 0x00, 0x00, 0x00};
    vga.graphics = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0f, 0xff};
    for (int i = 0; i < 16; ++i)
        vga.attribute.set_reg(i, static_cast<uint8_t>(i));
    vga.attribute.set_reg(0x10, 0x41);
    load_dac_through_ports(m_machine, vga_default_palette().data());
    if (!(mode & vbe::KEEP_MEMORY))
        std::fill(vga.graphics_memory.begin(), vga.graphics_memory.end(), uint8_t{0});
    m_mode = m->number;
    m_window_position = 0;
    m_machine.retime_display();
    return vbe::STATUS_OK;
}

bool VesaBios::window_control(Regs& regs)
{
    // Only window A exists.
    if (regs.bl() != 0)
        return false;
    if (regs.bh() == 0x00) {
        m_window_position = regs.dx;
        return true;
    }
    if (regs.bh() == 0x01) {
        regs.dx = m_window_position;
        return true;
    }
    return false;
}

void VesaBios::far_call(uint32_t address, Regs& regs)
{
    if (!present() || address != vbe::WINDOW_FUNCTION)
        return;
    window_control(regs);
}

uint32_t VesaBios::window_base() const
{
    const uint64_t base = uint64_t{m_window_position} * static_cast<uint64_t>(m_machine.profile().vesa_granularity_kb) * 1024;
    return static_cast<uint32_t>(std::min<uint64_t>(base, 0xffffffffu));
}

void VesaBios::write_window(uint16_t offset, std::span<const uint8_t> bytes)
{
    auto& memory = m_machine.vga().graphics_memory;
    const uint64_t at = uint64_t{window_base()} + offset;
    if (at >= memory.size())
        return;
    // The window ends at A000h:FFFFh; a run past it would wrap within the segment.
    size_t n = std::min<size_t>(bytes.size(), vbe::WINDOW_BYTES - offset);
    n = std::min<size_t>(n, memory.size() - at);
    std::memcpy(memory.data() + at, bytes.data(), n);
}

void VesaBios::write_window(uint16_t offset, uint8_t value)
{
    auto& memory = m_machine.vga().graphics_memory;
    const uint64_t at = uint64_t{window_base()} + offset;
    if (at < memory.size())
        memory[at] = value;
}

uint8_t VesaBios::read_window(uint16_t offset) const
{
    const auto& memory = m_machine.vga().graphics_memory;
    const uint64_t at = uint64_t{window_base()} + offset;
    return at < memory.size() ? memory[at] : uint8_t{0};
}

}  // namespace pc
