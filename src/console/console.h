// The console operations the shell, the browser and the text viewer share: cursor, direct
// writes into the colour text memory, the BIOS writer that follows the cursor, the message
// line on row 25, the user's screen, the keyboard buffer and the raw key read, the video mode
// reset and the command-line switch test. Columns and rows count from 1.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {
class Machine;
}

namespace qm {

class Console {
public:
    explicit Console(pc::Machine& machine) : m_machine(machine) {}

    // The attribute used by write_at and write_tty; callers set it before drawing.
    uint8_t current_attr = 0x07;

    void set_cursor(uint8_t column, uint8_t row);
    uint8_t cursor_column();
    uint8_t cursor_row();
    void cursor_on();
    void cursor_off();
    void set_cursor_visible(uint8_t flag);

    bool key_waiting();
    void flush_keys();
    uint8_t read_raw_key();

    void reset_video_mode();
    void clear_text_screen();

    bool has_switch(std::string_view s);

    void write_at(std::string_view text, int column, int row);
    void write_tty(std::string_view text);

    void save_user_screen();
    void restore_user_screen();
    void clear_message_line();
    void show_message(std::string_view text);

private:
    pc::Machine& m_machine;
    std::array<uint8_t, 4000> m_user_screen{};
};

// Texts of at most 255 characters, as the program's strings are.
constexpr size_t MAX_TEXT = 255;

std::string int_to_text(int16_t value);
std::string pad_right(std::string_view text, uint8_t width);
std::string pad_left(std::string_view text, uint8_t width);

}  // namespace qm
