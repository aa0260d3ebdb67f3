// The run time's console driver: standard text output at the cursor in the current colours,
// advancing and scrolling the 80 x 25 screen; line input with echo; text mode. Everything it
// writes is also mirrored to the host as console text.
//
// Output handles BEL (beep), BS (one column left, no erase), LF (next row, scrolling at the
// last), CR (column 1); every other byte is written into the text memory with text_attr.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

class Machine;

class ConsoleDriver {
public:
    explicit ConsoleDriver(Machine& machine) : m_machine(machine) {}

    void write(std::string_view text);
    void writeln(std::string_view text = {});

    void text_color(uint8_t colour) { text_attr = static_cast<uint8_t>((text_attr & 0x70) | (colour & 0x8f)); }
    void text_background(uint8_t colour) { text_attr = static_cast<uint8_t>((text_attr & 0x8f) | ((colour & 7) << 4)); }

    // Reads one line with echo at the cursor: printable keys are appended (up to max_length),
    // Backspace removes the last one, Enter ends the line (the cursor goes to the next line).
    std::string read_line(size_t max_length = 255);

    // Text mode 3 (80 x 25 colour): the screen is cleared, the cursor goes to the top left.
    void text_mode();

    uint8_t text_attr = 0x07;

private:
    void put(uint8_t ch);
    void new_line();

    Machine& m_machine;
};

}  // namespace pc
