// PCBoard's colour code: "@X" and two hexadecimal digits, background then foreground, the
// attribute byte as the PC's text memory keeps it (so @X1F is bright white on blue, and a
// background digit of 8 or more blinks). Everything else is text.
#pragma once
#include <array>

#include "textart/code_translator.h"

namespace qm {

// The value of one of a colour code's hexadecimal digits, or -1 for any other byte.
int pcboard_digit(uint8_t b);

class PcboardCodes final : public CodeTranslator {
public:
    void translate(std::span<const uint8_t> in, std::vector<uint8_t>& out) override;
    void finish(std::vector<uint8_t>& out) override;

private:
    void feed(uint8_t b, std::vector<uint8_t>& out);

    ColourKeeper m_colour;
    std::array<uint8_t, 3> m_pending{};  // "@", "@X" or "@X" and the first digit, so far
    size_t m_pending_length = 0;
};

}  // namespace qm
