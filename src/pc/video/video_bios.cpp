#include "pc/video/video_bios.h"

#include <algorithm>
#include <array>

#include "data/vga_fonts.h"
#include "pc/machine.h"
#include "pc/video/teletype_motion.h"
#include "pc/video/text_renderer.h"
#include "pc/video/vga_palettes.h"

namespace pc {

namespace {

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;
constexpr uint16_t TEXT_PAGE_BYTES = 0x1000;
constexpr int BEL_HZ = 896;       // the BIOS's beep: PIT count 533h
constexpr int BEL_MS = 500;

// CRT controller registers 00h-18h of the 80 x 25 colour text mode (720 x 400, 70 Hz).
constexpr std::array<uint8_t, VgaCrtc::REGISTERS> MODE3_CRTC = {
    0x5f, 0x4f, 0x50, 0x82, 0x55, 0x81, 0xbf, 0x1f, 0x00, 0x4f, 0x0d, 0x0e, 0x00,
    0x00, 0x00, 0x00, 0x9c, 0x8e, 0x8f, 0x28, 0x1f, 0x96, 0xb9, 0xa3, 0xff};
// The same mode on 350 scan lines (720 x 350, 70 Hz) with 14-line cells.
constexpr std::array<uint8_t, VgaCrtc::REGISTERS> MODE3_350_CRTC = {
    0x5f, 0x4f, 0x50, 0x82, 0x55, 0x81, 0xbf, 0x1f, 0x00, 0x4d, 0x0b, 0x0c, 0x00,
    0x00, 0x00, 0x00, 0x83, 0x85, 0x5d, 0x28, 0x1f, 0x63, 0xba, 0xa3, 0xff};
constexpr uint8_t MODE3_MISC_OUTPUT = 0x67;
constexpr uint8_t MODE3_350_MISC_OUTPUT = 0xa7;  // the sync polarities of 350 lines

// Cursor emulation: a shape given for an 8-line cell, as CGA programs give it, lands on the
// same part of a taller cell: the usual underline 06h-07h on lines 0Dh-0Eh of 16 and
// 0Bh-0Ch of 14. Cells of other heights take the shape as it is.
void emulate_cursor_shape(uint8_t& start, uint8_t& end, int cell_height)
{
    if (cell_height == 16) {
        start = static_cast<uint8_t>(start == 0 ? 0 : start * 2 + 1);
        end = static_cast<uint8_t>(end * 2);
    } else if (cell_height == 14) {
        start = static_cast<uint8_t>(start == 0 ? 0 : start * 2 - 1);
        end = static_cast<uint8_t>(end == 0 ? 0 : end * 2 - 2);
    }
}

}  // namespace

uint8_t VideoBios::mode() const
{
    return m_machine.bda().byte(bda::VIDEO_MODE);
}

void VideoBios::interrupt(Regs& regs)
{
    if (auto it = m_services.find(regs.ah()); it != m_services.end() && it->second(regs))
        return;
    BiosDataArea& b = m_machine.bda();
    switch (regs.ah()) {
    case 0x00:
        set_mode(regs.al());
        break;
    case 0x01:
        set_cursor_shape(regs.cx);
        break;
    case 0x02:
        set_cursor_position(regs.bh(), regs.dh(), regs.dl());
        break;
    case 0x03: {
        uint16_t pos = b.word(static_cast<uint16_t>(bda::CURSOR_POSITION + (regs.bh() & 7) * 2));
        regs.dx = pos;
        regs.cx = b.word(bda::CURSOR_TYPE);
        break;
    }
    case 0x06:
    case 0x07:
        scroll(regs.ah() == 0x06, regs.al(), regs.bh(), regs.ch(), regs.cl(), regs.dh(), regs.dl());
        break;
    case 0x08: {
        uint16_t pos = b.word(bda::CURSOR_POSITION);
        // A cursor set past the 32 KB reads where the memory wraps, as the teletype writes.
        size_t at = ((pos >> 8) * TEXT_COLUMNS + (pos & 0xff)) * 2 % TEXT_MEMORY_BYTES;
        regs.set_al(m_machine.vga().text[at]);
        regs.set_ah(m_machine.vga().text[at + 1]);
        break;
    }
    case 0x09:
    case 0x0a:
        write_char_attr(regs.al(), regs.bl(), regs.cx, regs.ah() == 0x0a);
        break;
    case 0x0e:
        teletype(regs.al(), regs.bl());
        break;
    case 0x0f:
        regs.set_al(mode());
        regs.set_ah(static_cast<uint8_t>(b.word(bda::VIDEO_COLUMNS)));
        regs.set_bh(b.byte(bda::ACTIVE_PAGE));
        break;
    case 0x11:
        character_generator(regs);
        break;
    case 0x12:
        if (regs.bl() == 0x30)
            select_scan_lines(regs);
        break;
    case 0x10:
        if (regs.al() == 0x03) {
            // Attribute bit 7: blink (BL=1) or bright background (BL=0).
            VgaAttribute& a = m_machine.vga().attribute;
            uint8_t mc = a.reg(0x10);
            a.set_reg(0x10, static_cast<uint8_t>(regs.bl() ? (mc | 0x08) : (mc & ~0x08)));
        }
        break;
    case 0x1a:
        if (regs.al() == 0x00) {
            // Display combination: 08h colour VGA, 04h colour EGA, 02h CGA.
            static constexpr uint8_t CODES[] = {0x08, 0x04, 0x02, 0x00};
            uint8_t code = CODES[static_cast<int>(m_machine.profile().adapter)];
            if (code == 0x08) {
                regs.set_al(0x1a);
                regs.bx = code;
            }
        }
        break;
    default:
        break;
    }
}

void VideoBios::set_mode(uint8_t mode_byte)
{
    const bool keep_memory = (mode_byte & 0x80) != 0;
    const uint8_t number = mode_byte & 0x7f;
    BiosDataArea& b = m_machine.bda();
    if (auto it = m_modes.find(number); it != m_modes.end()) {
        b.set_byte(bda::VIDEO_MODE, number);
        for (int page = 0; page < 8; ++page)
            b.set_word(static_cast<uint16_t>(bda::CURSOR_POSITION + page * 2), 0);
        b.set_byte(bda::ACTIVE_PAGE, 0);
        it->second(keep_memory);
        m_machine.retime_display();
        return;
    }
    if (number == 0x02 || number == 0x03)
        set_text_mode(keep_memory);
}

void VideoBios::set_text_mode(bool keep_memory)
{
    Vga& vga = m_machine.vga();
    BiosDataArea& b = m_machine.bda();

    const bool lines_350 = (b.byte(bda::VGA_FLAGS) & (bda::VGA_FLAGS_400_LINES | bda::VGA_FLAGS_200_LINES)) == 0;
    const int cell_height = lines_350 ? 14 : 16;
    vga.kind = DisplayKind::text;
    vga.width_px = 720;
    vga.height_px = lines_350 ? 350 : 400;
    vga.refresh_hz = 70;
    vga.bytes_per_row = TEXT_COLUMNS * 2;
    vga.renderer = &render_text;
    vga.sequencer = {0x03, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00};
    vga.graphics = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0e, 0x00, 0xff};
    vga.misc_output = lines_350 ? MODE3_350_MISC_OUTPUT : MODE3_MISC_OUTPUT;
    vga.crtc.load(lines_350 ? MODE3_350_CRTC : MODE3_CRTC);
    // The font goes into block 0 of plane 2, which the map select register (00h) names.
    std::fill_n(vga.plane2.begin(), 256 * FONT_GLYPH_BYTES, uint8_t{0});
    load_font(0, lines_350 ? data::VGA_FONT_8X14 : data::VGA_FONT_8X16, cell_height, 0, 256);
    vga.attribute.load_mode(EGA_ATTRIBUTE_PALETTE, 0x0c, 0x08);

    // The text modes load the EGA colours into the first 64 DAC entries, the rest black.
    std::array<uint8_t, 768> dac{};
    std::copy(ega_dac_palette().begin(), ega_dac_palette().end(), dac.begin());
    vga.dac.load(0, dac);

    if (!keep_memory)
        for (size_t i = 0; i < vga.text.size(); i += 2) {
            vga.text[i] = 0x20;
            vga.text[i + 1] = 0x07;
        }

    b.set_byte(bda::VIDEO_MODE, 0x03);
    b.set_word(bda::VIDEO_COLUMNS, TEXT_COLUMNS);
    b.set_word(bda::VIDEO_PAGE_SIZE, TEXT_PAGE_BYTES);
    b.set_word(bda::VIDEO_PAGE_START, 0);
    for (int page = 0; page < 8; ++page)
        b.set_word(static_cast<uint16_t>(bda::CURSOR_POSITION + page * 2), 0);
    b.set_byte(bda::ACTIVE_PAGE, 0);
    b.set_word(bda::CRTC_BASE, 0x3d4);
    b.set_byte(bda::VIDEO_ROWS, TEXT_ROWS - 1);
    b.set_word(bda::CHAR_HEIGHT, static_cast<uint16_t>(cell_height));
    set_cursor_shape(0x0607);
    update_crtc_cursor();
    m_machine.retime_display();
}

void VideoBios::set_cursor_shape(uint16_t cx)
{
    m_machine.bda().set_word(bda::CURSOR_TYPE, cx);
    auto start = static_cast<uint8_t>(cx >> 8);
    auto end = static_cast<uint8_t>(cx & 0x1f);
    // Bit 5 of the start hides the cursor; a hidden one is not emulated.
    if (!(start & 0x20) && (start & 0x1f) <= end && end <= 7 && m_machine.vga().kind == DisplayKind::text) {
        emulate_cursor_shape(start, end, m_machine.bda().word(bda::CHAR_HEIGHT));
    }
    VgaCrtc& crtc = m_machine.vga().crtc;
    crtc.set_index(0x0a);
    crtc.write_data(start);
    crtc.set_index(0x0b);
    crtc.write_data(end);
}

void VideoBios::set_cursor_position(uint8_t page, uint8_t row, uint8_t column)
{
    page &= 7;
    m_machine.bda().set_word(static_cast<uint16_t>(bda::CURSOR_POSITION + page * 2), make_word(row, column));
    if (page == m_machine.bda().byte(bda::ACTIVE_PAGE))
        update_crtc_cursor();
}

int VideoBios::text_rows() const
{
    // The rows of the screen as the mode set or a font left them, within the 32 KB.
    const int rows = m_machine.bda().byte(bda::VIDEO_ROWS) + 1;
    return std::min(rows, static_cast<int>(TEXT_MEMORY_BYTES / (TEXT_COLUMNS * 2)));
}

void VideoBios::update_crtc_cursor()
{
    const BiosDataArea& b = m_machine.bda();
    uint8_t page = b.byte(bda::ACTIVE_PAGE);
    uint16_t pos = b.word(static_cast<uint16_t>(bda::CURSOR_POSITION + page * 2));
    auto location = static_cast<uint16_t>(b.word(bda::VIDEO_PAGE_START) / 2 +
                                          (pos >> 8) * TEXT_COLUMNS + (pos & 0xff));
    VgaCrtc& crtc = m_machine.vga().crtc;
    uint8_t index = crtc.index();
    crtc.set_index(0x0e);
    crtc.write_data(static_cast<uint8_t>(location >> 8));
    crtc.set_index(0x0f);
    crtc.write_data(static_cast<uint8_t>(location));
    crtc.set_index(index);
}

void VideoBios::scroll(bool up, int lines, uint8_t attr, int top, int left, int bottom, int right)
{
    if (m_machine.vga().kind != DisplayKind::text)
        return;
    bottom = std::min(bottom, text_rows() - 1);
    right = std::min(right, TEXT_COLUMNS - 1);
    if (top > bottom || left > right)
        return;
    const int height = bottom - top + 1;
    if (lines == 0 || lines > height)
        lines = height;
    auto& text = m_machine.vga().text;
    auto cell = [&](int row, int col) { return static_cast<size_t>((row * TEXT_COLUMNS + col) * 2); };
    for (int i = 0; i < height; ++i) {
        int row = up ? top + i : bottom - i;
        int from = up ? row + lines : row - lines;
        bool blank = up ? from > bottom : from < top;
        for (int col = left; col <= right; ++col) {
            size_t to = cell(row, col);
            if (blank) {
                text[to] = 0x20;
                text[to + 1] = attr;
            } else {
                size_t src = cell(from, col);
                text[to] = text[src];
                text[to + 1] = text[src + 1];
            }
        }
    }
}

void VideoBios::write_char_attr(uint8_t ch, uint8_t attr, uint16_t count, bool keep_attr)
{
    if (m_machine.vga().kind != DisplayKind::text) {
        // Drawn through the mode's teletype, which moves the cursor; this service does not,
        // so the cursor goes back where it was.
        const uint16_t cursor = m_machine.bda().word(bda::CURSOR_POSITION);
        if (m_graphics_teletype)
            for (uint16_t i = 0; i < count; ++i)
                m_graphics_teletype(ch, attr);
        m_machine.bda().set_word(bda::CURSOR_POSITION, cursor);
        return;
    }
    uint16_t pos = m_machine.bda().word(bda::CURSOR_POSITION);
    auto& text = m_machine.vga().text;
    size_t at = static_cast<size_t>(((pos >> 8) * TEXT_COLUMNS + (pos & 0xff)) * 2);
    for (uint16_t i = 0; i < count && at + 1 < text.size(); ++i, at += 2) {
        text[at] = ch;
        if (!keep_attr)
            text[at + 1] = attr;
    }
}

void VideoBios::teletype(uint8_t ch, uint8_t colour)
{
    if (m_machine.vga().kind != DisplayKind::text) {
        if (m_graphics_teletype)
            m_graphics_teletype(ch, colour);
        return;
    }
    uint16_t pos = m_machine.bda().word(bda::CURSOR_POSITION);
    int row = pos >> 8;
    int col = pos & 0xff;
    auto& text = m_machine.vga().text;
    if (ch == 0x07) {
        m_machine.beep(BEL_HZ, BEL_MS);
        return;
    }
    if (teletype_advance(ch, col, row)) {
        text[static_cast<size_t>((row * TEXT_COLUMNS + col) * 2) % text.size()] = ch;
        teletype_step(col, row, TEXT_COLUMNS);
    }
    if (row >= text_rows()) {
        // The new bottom line takes the attribute of the cell the cursor stands on.
        row = text_rows() - 1;
        uint8_t fill = text[static_cast<size_t>((row * TEXT_COLUMNS + col) * 2 + 1)];
        scroll(true, 1, fill, 0, 0, text_rows() - 1, TEXT_COLUMNS - 1);
    }
    set_cursor_position(0, static_cast<uint8_t>(row), static_cast<uint8_t>(col));
}

}  // namespace pc
