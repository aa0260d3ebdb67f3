#include "console/console.h"

#include <algorithm>
#include <cctype>

#include "pc/machine.h"

namespace qm {

namespace {
constexpr int COLUMNS = 80;
constexpr size_t SCREEN_BYTES = 4000;
constexpr size_t TEXT_MEMORY_CELLS = 16384;
}  // namespace

void Console::set_cursor(uint8_t column, uint8_t row)
{
    pc::Regs regs;
    regs.ax = 0x0200;
    regs.bx = 0;
    regs.dx = pc::make_word(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
    m_machine.int86(0x10, regs);
}

uint8_t Console::cursor_column()
{
    pc::Regs regs;
    regs.ax = 0x0300;
    m_machine.int86(0x10, regs);
    return static_cast<uint8_t>(regs.dl() + 1);
}

uint8_t Console::cursor_row()
{
    pc::Regs regs;
    regs.ax = 0x0300;
    m_machine.int86(0x10, regs);
    return static_cast<uint8_t>(regs.dh() + 1);
}

void Console::cursor_on()
{
    pc::Regs regs;
    regs.ax = 0x0100;
    regs.cx = 0x0607;
    m_machine.int86(0x10, regs);
}

void Console::cursor_off()
{
    pc::Regs regs;
    regs.ax = 0x0100;
    regs.cx = 0x3200;
    m_machine.int86(0x10, regs);
}

void Console::set_cursor_visible(uint8_t flag)
{
    if (flag == 1)
        cursor_on();
    else
        cursor_off();
}

bool Console::key_waiting()
{
    const pc::BiosDataArea& bda = m_machine.bda();
    bool waiting = bda.word(pc::bda::KEYBOARD_HEAD) != bda.word(pc::bda::KEYBOARD_TAIL);
    if (!waiting)
        m_machine.idle_for_input();
    return waiting;
}

void Console::flush_keys()
{
    pc::BiosDataArea& bda = m_machine.bda();
    bda.set_word(pc::bda::KEYBOARD_TAIL, bda.word(pc::bda::KEYBOARD_HEAD));
}

uint8_t Console::read_raw_key()
{
    pc::Regs regs;
    regs.ax = 0x0700;
    m_machine.int86(0x21, regs);
    return regs.al();
}

void Console::reset_video_mode()
{
    pc::Regs regs;
    regs.ax = 0x0f00;
    m_machine.int86(0x10, regs);
    regs.set_ah(0x00);
    m_machine.int86(0x10, regs);
}

void Console::clear_text_screen()
{
    auto& text = m_machine.vga().text;
    std::fill(text.begin(), text.begin() + TEXT_MEMORY_CELLS * 2, uint8_t{0});
}

bool Console::has_switch(std::string_view s)
{
    pc::Runtime& rt = m_machine.runtime();
    bool found = false;
    for (int i = 1; i <= rt.param_count(); ++i) {
        std::string param = rt.param(i);
        for (char& c : param)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        if (param == s)
            found = true;
    }
    return found;
}

void Console::write_at(std::string_view text, int column, int row)
{
    auto& mem = m_machine.vga().text;
    size_t offset = static_cast<size_t>(((row - 1) * COLUMNS + (column - 1)) * 2);
    for (char c : text) {
        // Nothing is clipped: past column 80 the text runs on into the next row. The window
        // at B800h ends after 32 KB.
        if (offset + 1 >= mem.size())
            break;
        mem[offset] = static_cast<uint8_t>(c);
        mem[offset + 1] = current_attr;
        offset += 2;
    }
}

void Console::write_tty(std::string_view text)
{
    for (char c : text) {
        auto ch = static_cast<uint8_t>(c);
        pc::Regs regs;
        if (ch == 7 || ch == 10 || ch == 13) {
            regs.ax = pc::make_word(0x0e, ch);
            m_machine.int86(0x10, regs);
        } else if (ch == 8) {
            uint8_t column = cursor_column();
            uint8_t row = cursor_row();
            if (column > 1)
                set_cursor(static_cast<uint8_t>(column - 1), row);
            else if (row > 1)
                set_cursor(80, static_cast<uint8_t>(row - 1));
        } else {
            uint8_t column = cursor_column();
            uint8_t row = cursor_row();
            regs.ax = pc::make_word(0x09, ch);
            regs.bx = current_attr;
            regs.cx = 1;
            m_machine.int86(0x10, regs);
            // This writer never scrolls: after column 80 of row 25 the cursor stands below the
            // visible screen.
            if (column >= 80)
                set_cursor(1, static_cast<uint8_t>(row + 1));
            else
                set_cursor(static_cast<uint8_t>(column + 1), row);
        }
    }
}

void Console::save_user_screen()
{
    const auto& text = m_machine.vga().text;
    std::copy(text.begin(), text.begin() + SCREEN_BYTES, m_user_screen.begin());
}

void Console::restore_user_screen()
{
    std::copy(m_user_screen.begin(), m_user_screen.end(), m_machine.vga().text.begin());
}

void Console::clear_message_line()
{
    auto& text = m_machine.vga().text;
    std::fill(text.begin() + 24 * COLUMNS * 2, text.begin() + 25 * COLUMNS * 2, uint8_t{0});
}

void Console::show_message(std::string_view text)
{
    current_attr = 0x06;
    clear_message_line();
    int column = (80 - static_cast<int>(text.size())) / 2;
    write_at(text, column, 25);
    current_attr = 0x07;
}

std::string int_to_text(int16_t value)
{
    return std::to_string(value);
}

std::string pad_right(std::string_view text, uint8_t width)
{
    if (text.size() > width)
        return std::string(text.substr(0, width));
    return std::string(text) + std::string(width - text.size(), ' ');
}

std::string pad_left(std::string_view text, uint8_t width)
{
    if (text.size() > width)
        return std::string(text.substr(text.size() - width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace qm
