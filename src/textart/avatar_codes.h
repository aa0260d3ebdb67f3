// Avatar/0 (with the AVT/0+ additions): ^L clears the screen in cyan, ^Y repeats a character,
// and ^V starts a command: ^A attribute, ^B blink, ^C..^F cursor up, down, left, right, ^G
// clear to the end of the line, ^H row and column, ^Y repeat a pattern. The area commands
// (^J..^N) and insert mode have no ANSI counterpart in the emulator: their arguments are read
// and their attribute kept, the rest is left out.
#pragma once
#include <array>

#include "textart/code_translator.h"

namespace qm {

constexpr uint8_t CTRL_V = 0x16;
// The commands after ^V.
constexpr uint8_t AVT_ATTRIBUTE = 1;
constexpr uint8_t AVT_BLINK = 2;
constexpr uint8_t AVT_UP = 3;
constexpr uint8_t AVT_DOWN = 4;
constexpr uint8_t AVT_LEFT = 5;
constexpr uint8_t AVT_RIGHT = 6;
constexpr uint8_t AVT_CLEAR_EOL = 7;
constexpr uint8_t AVT_POSITION = 8;
constexpr uint8_t AVT_INSERT_MODE = 9;
constexpr uint8_t AVT_SCROLL_UP = 10;
constexpr uint8_t AVT_SCROLL_DOWN = 11;
constexpr uint8_t AVT_CLEAR_AREA = 12;
constexpr uint8_t AVT_INIT_AREA = 13;
constexpr uint8_t AVT_DELETE_CHARACTER = 14;
constexpr uint8_t AVT_PATTERN = 25;
// Avatar/0 sets blink only with ^V^B; the attribute of ^V^A never blinks.
constexpr uint8_t AVT_ATTRIBUTE_MASK = 0x7f;

// The bytes that follow ^V and command `command` (for ^V^Y the pattern's length, which tells
// the rest).
size_t avatar_argument_bytes(uint8_t command);

// Appends the ANSI sequence of a cursor command (^V^C..^V^H) with its `arguments`; false,
// appending nothing, for any other command.
bool append_avatar_cursor_code(uint8_t command, const uint8_t* arguments, std::vector<uint8_t>& out);

class AvatarCodes final : public CodeTranslator {
public:
    void translate(std::span<const uint8_t> in, std::vector<uint8_t>& out) override;
    void finish(std::vector<uint8_t>& out) override;

private:
    void feed(uint8_t b, std::vector<uint8_t>& out);
    void run(std::vector<uint8_t>& out);

    enum class State : uint8_t { text, repeat, command, arguments };
    State m_state = State::text;
    ColourKeeper m_colour;
    uint8_t m_command = 0;   // the byte after ^V
    size_t m_needed = 0;     // argument bytes the command takes, as known so far
    std::array<uint8_t, 258> m_arguments{};  // ^V^Y: length, up to 255 characters, count;
                                             // ^Y: character, count
    size_t m_argument_count = 0;
};

}  // namespace qm
