#include "pc/runtime/console_driver.h"

#include "pc/machine.h"
#include "pc/video/teletype_motion.h"

namespace pc {

namespace {
constexpr int COLUMNS = 80;
constexpr int ROWS = 25;
}  // namespace

void ConsoleDriver::write(std::string_view text)
{
    for (char c : text)
        put(static_cast<uint8_t>(c));
    m_machine.host().console_text(text);
}

void ConsoleDriver::writeln(std::string_view text)
{
    std::string line(text);
    line += "\r\n";
    write(line);
}

void ConsoleDriver::put(uint8_t ch)
{
    BiosDataArea& b = m_machine.bda();
    uint16_t pos = b.word(bda::CURSOR_POSITION);
    int row = pos >> 8;
    int col = pos & 0xff;
    if (ch == 0x07) {
        m_machine.beep(800, 250);
        return;
    }
    if (teletype_advance(ch, col, row)) {
        // Written straight into the text memory, whatever the video mode.
        auto& text = m_machine.vga().text;
        size_t at = static_cast<size_t>((row * COLUMNS + col) * 2);
        text[at] = ch;
        text[at + 1] = text_attr;
        teletype_step(col, row, COLUMNS);
    }
    if (row >= ROWS) {
        row = ROWS - 1;
        new_line();
    }
    Regs regs;
    regs.ax = 0x0200;
    regs.dx = make_word(static_cast<uint8_t>(row), static_cast<uint8_t>(col));
    m_machine.int86(0x10, regs);
}

void ConsoleDriver::new_line()
{
    // The screen scrolls up one line; the new last line is blank in the current colours.
    auto& text = m_machine.vga().text;
    std::copy(text.begin() + COLUMNS * 2, text.begin() + COLUMNS * ROWS * 2, text.begin());
    for (int col = 0; col < COLUMNS; ++col) {
        size_t at = static_cast<size_t>(((ROWS - 1) * COLUMNS + col) * 2);
        text[at] = ' ';
        text[at + 1] = text_attr;
    }
}

std::string ConsoleDriver::read_line(size_t max_length)
{
    std::string line;
    Regs regs;
    while (true) {
        regs.ax = 0x0700;
        m_machine.int86(0x21, regs);
        uint8_t ch = regs.al();
        if (ch == 0x00) {
            regs.ax = 0x0700;  // the scan code of a key without a character: ignored
            m_machine.int86(0x21, regs);
            continue;
        }
        if (ch == 0x0d) {
            writeln();
            return line;
        }
        if (ch == 0x08) {
            if (!line.empty()) {
                line.pop_back();
                write("\b \b");
            }
            continue;
        }
        if (ch < 0x20 || line.size() >= max_length)
            continue;
        line += static_cast<char>(ch);
        write(std::string_view(reinterpret_cast<const char*>(&ch), 1));
    }
}

void ConsoleDriver::text_mode()
{
    Regs regs;
    regs.ax = 0x0003;
    m_machine.int86(0x10, regs);
    // Like the run time's TextMode, the normal attribute comes back.
    text_attr = 0x07;
}

}  // namespace pc
