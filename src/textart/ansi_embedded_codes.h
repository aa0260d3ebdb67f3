// The codes of other BBS programs met inside an ANSI file, in modern mode: a PCBoard "@X" and
// two hexadecimal digits, and an Avatar command (^V and a command byte 01h-0Eh or 19h, with
// its arguments). The BBS that sent such a file turned these codes into ANSI for the caller's
// terminal, so they become the ANSI sequences they stand for here too; every other byte goes
// on unchanged, so an ANSI file without them is read exactly as before.
//
// Only the forms that cannot be ANSI art are taken: a ^V alone is the glyph artists draw with
// it, and Avatar's ^Y (repeat) and ^L (clear) stay what an ANSI file means by them (the
// arrow glyph, a form feed); a PCBoard "@" not followed by "X" and two digits is text.
#pragma once
#include <array>

#include "textart/code_translator.h"

namespace qm {

class AnsiEmbeddedCodes final : public CodeTranslator {
public:
    void translate(std::span<const uint8_t> in, std::vector<uint8_t>& out) override;
    void finish(std::vector<uint8_t>& out) override;

private:
    void feed(uint8_t b, std::vector<uint8_t>& out);
    void feed_pcboard(uint8_t b, std::vector<uint8_t>& out);
    void feed_avatar(uint8_t b, std::vector<uint8_t>& out);
    void run_avatar(std::vector<uint8_t>& out);

    enum class State : uint8_t { text, pcboard, avatar_command, avatar_arguments };
    State m_state = State::text;
    std::array<uint8_t, 3> m_held{};  // "@", "@X" or "@X" and the first digit
    size_t m_held_length = 0;
    uint8_t m_command = 0;
    size_t m_needed = 0;
    std::array<uint8_t, 258> m_arguments{};  // ^V^Y: length, up to 255 characters, count
    size_t m_argument_count = 0;
};

}  // namespace qm
