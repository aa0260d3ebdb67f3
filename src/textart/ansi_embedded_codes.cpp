#include "textart/ansi_embedded_codes.h"

#include <iterator>

#include "textart/avatar_codes.h"
#include "textart/pcboard_codes.h"

namespace qm {
namespace {

constexpr uint8_t ESC = 27;

bool avatar_command(uint8_t b)
{
    return (b >= AVT_ATTRIBUTE && b <= AVT_DELETE_CHARACTER) || b == AVT_PATTERN;
}

}  // namespace

void AnsiEmbeddedCodes::translate(std::span<const uint8_t> in, std::vector<uint8_t>& out)
{
    size_t i = 0;
    while (i < in.size()) {
        if (m_state != State::text) {
            feed(in[i++], out);
            continue;
        }
        // Text up to the next byte that may start a code goes on in one piece.
        size_t at = i;
        while (at < in.size() && in[at] != '@' && in[at] != CTRL_V)
            ++at;
        out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(i), in.begin() + static_cast<std::ptrdiff_t>(at));
        i = at;
        if (i < in.size())
            feed(in[i++], out);
    }
}

void AnsiEmbeddedCodes::finish(std::vector<uint8_t>& out)
{
    // A PCBoard code cut off by the end is text; an Avatar command cut off shows nothing.
    if (m_state == State::pcboard)
        out.insert(out.end(), m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(m_held_length));
    else if (m_state == State::avatar_command)
        out.push_back(CTRL_V);
    m_held_length = 0;
    m_state = State::text;
}

void AnsiEmbeddedCodes::feed(uint8_t b, std::vector<uint8_t>& out)
{
    switch (m_state) {
    case State::text:
        if (b == '@') {
            m_held[0] = b;
            m_held_length = 1;
            m_state = State::pcboard;
        } else if (b == CTRL_V) {
            m_state = State::avatar_command;
        } else {
            out.push_back(b);
        }
        return;
    case State::pcboard:
        feed_pcboard(b, out);
        return;
    case State::avatar_command:
    case State::avatar_arguments:
        feed_avatar(b, out);
        return;
    }
}

void AnsiEmbeddedCodes::feed_pcboard(uint8_t b, std::vector<uint8_t>& out)
{
    if (m_held_length == 3 && pcboard_digit(b) >= 0) {
        m_state = State::text;
        m_held_length = 0;
        append_sgr(static_cast<uint8_t>(pcboard_digit(m_held[2]) << 4 | pcboard_digit(b)), out);
        return;
    }
    if ((m_held_length == 1 && b == 'X') || (m_held_length == 2 && pcboard_digit(b) >= 0)) {
        m_held[m_held_length++] = b;
        return;
    }
    // Not a code after all: what was held is text, and this byte starts afresh.
    finish(out);
    feed(b, out);
}

void AnsiEmbeddedCodes::feed_avatar(uint8_t b, std::vector<uint8_t>& out)
{
    if (m_state == State::avatar_command) {
        if (!avatar_command(b)) {
            // A ^V glyph of the picture.
            m_state = State::text;
            out.push_back(CTRL_V);
            feed(b, out);
            return;
        }
        m_command = b;
        m_needed = avatar_argument_bytes(b);
        m_argument_count = 0;
        m_state = State::avatar_arguments;
        if (m_needed == 0)
            run_avatar(out);
        return;
    }
    m_arguments[m_argument_count++] = b;
    if (m_command == AVT_PATTERN && m_argument_count == 1)
        m_needed = 2 + size_t{b};
    if (m_argument_count == m_needed)
        run_avatar(out);
}

void AnsiEmbeddedCodes::run_avatar(std::vector<uint8_t>& out)
{
    m_state = State::text;
    const uint8_t* a = m_arguments.data();
    switch (m_command) {
    case AVT_PATTERN:
        for (int i = 0; i < a[1 + a[0]]; ++i)
            out.insert(out.end(), a + 1, a + 1 + a[0]);
        break;
    case AVT_ATTRIBUTE:
    case AVT_CLEAR_AREA:
    case AVT_INIT_AREA:
        append_sgr(a[0] & AVT_ATTRIBUTE_MASK, out);
        break;
    case AVT_BLINK: {
        static constexpr uint8_t BLINK[] = {ESC, '[', '5', 'm'};
        out.insert(out.end(), std::begin(BLINK), std::end(BLINK));
        break;
    }
    default:
        // The cursor commands as ANSI; insert mode, scrolling an area and deleting a
        // character have no counterpart in the emulator: read and left out, as in an Avatar file.
        append_avatar_cursor_code(m_command, a, out);
        break;
    }
}

}  // namespace qm
