// Avatar/0 (with the AVT/0+ additions): ^L clears the screen in cyan, ^Y repeats a character,
// and ^V starts a command: ^A attribute, ^B blink, ^C..^F cursor up, down, left, right, ^G
// clear to the end of the line, ^H row and column, ^Y repeat a pattern. The area commands
// (^J..^N) and insert mode have no ANSI counterpart in the emulator: their arguments are read
// and their attribute kept, the rest is left out.
#pragma once
#include <array>

#include "textart/code_translator.h"

namespace qm {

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
