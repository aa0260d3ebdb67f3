#include "textart/pcboard_codes.h"

namespace qm {

int pcboard_digit(uint8_t b)
{
    if (b >= '0' && b <= '9')
        return b - '0';
    if (b >= 'A' && b <= 'F')
        return b - 'A' + 10;
    if (b >= 'a' && b <= 'f')
        return b - 'a' + 10;
    return -1;
}

void PcboardCodes::translate(std::span<const uint8_t> in, std::vector<uint8_t>& out)
{
    size_t i = 0;
    while (i < in.size()) {
        if (m_pending_length > 0) {
            feed(in[i++], out);
            continue;
        }
        // Text up to the next "@" goes on in one piece.
        size_t at = i;
        while (at < in.size() && in[at] != '@')
            ++at;
        m_colour.pass_text(in.subspan(i, at - i), out);
        i = at;
        if (i < in.size())
            feed(in[i++], out);
    }
}

void PcboardCodes::finish(std::vector<uint8_t>& out)
{
    for (size_t i = 0; i < m_pending_length; ++i)
        m_colour.pass(m_pending[i], out);
    m_pending_length = 0;
}

void PcboardCodes::feed(uint8_t b, std::vector<uint8_t>& out)
{
    if (m_pending_length == 3 && pcboard_digit(b) >= 0) {
        m_pending_length = 0;
        m_colour.set(static_cast<uint8_t>(pcboard_digit(m_pending[2]) << 4 | pcboard_digit(b)), out);
        return;
    }
    const bool continues = m_pending_length == 0   ? b == '@'
                           : m_pending_length == 1 ? b == 'X'
                                                   : m_pending_length == 2 && pcboard_digit(b) >= 0;
    if (continues) {
        m_pending[m_pending_length++] = b;
        return;
    }
    // Not a code after all: what was held is text, and this byte starts afresh.
    const bool held = m_pending_length > 0;
    finish(out);
    if (held)
        feed(b, out);
    else
        m_colour.pass(b, out);
}

}  // namespace qm
