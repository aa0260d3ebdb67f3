#include "textart/avatar_codes.h"

#include <string>

namespace qm {
namespace {

constexpr uint8_t CTRL_L = 0x0c;
constexpr uint8_t CTRL_Y = 0x19;
constexpr uint8_t ESC = 27;

// ^L leaves the screen cleared in cyan on black.
constexpr uint8_t AVT_CLEAR_ATTRIBUTE = 0x03;

void append_csi(std::vector<uint8_t>& out, const std::string& body)
{
    out.push_back(ESC);
    out.push_back('[');
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

bool append_avatar_cursor_code(uint8_t command, const uint8_t* arguments, std::vector<uint8_t>& out)
{
    switch (command) {
    case AVT_UP:
        append_csi(out, "A");
        return true;
    case AVT_DOWN:
        append_csi(out, "B");
        return true;
    case AVT_LEFT:
        append_csi(out, "D");
        return true;
    case AVT_RIGHT:
        append_csi(out, "C");
        return true;
    case AVT_CLEAR_EOL:
        append_csi(out, "K");
        return true;
    case AVT_POSITION:
        append_csi(out, std::to_string(arguments[0]) + ";" + std::to_string(arguments[1]) + "H");
        return true;
    default:
        return false;
    }
}

size_t avatar_argument_bytes(uint8_t command)
{
    switch (command) {
    case AVT_ATTRIBUTE:
    case AVT_PATTERN:  // the length first; the rest once it is known
        return 1;
    case AVT_POSITION:
        return 2;
    case AVT_CLEAR_AREA:
        return 3;
    case AVT_INIT_AREA:
        return 4;
    case AVT_SCROLL_UP:
    case AVT_SCROLL_DOWN:
        return 5;
    default:
        return 0;
    }
}

void AvatarCodes::translate(std::span<const uint8_t> in, std::vector<uint8_t>& out)
{
    size_t i = 0;
    while (i < in.size()) {
        if (m_state != State::text) {
            feed(in[i++], out);
            continue;
        }
        // Text up to the next code byte goes on in one piece.
        size_t at = i;
        while (at < in.size() && in[at] != CTRL_V && in[at] != CTRL_Y && in[at] != CTRL_L)
            ++at;
        m_colour.pass_text(in.subspan(i, at - i), out);
        i = at;
        // The commonest code, a colour, whole in this piece: set without the state machine.
        if (in.size() - i >= 3 && in[i] == CTRL_V && in[i + 1] == AVT_ATTRIBUTE) {
            m_colour.set(in[i + 2] & AVT_ATTRIBUTE_MASK, out);
            i += 3;
            continue;
        }
        if (i < in.size())
            feed(in[i++], out);
    }
}

void AvatarCodes::finish(std::vector<uint8_t>& /*out*/)
{
    // A command cut off by the end of the file shows nothing.
    m_state = State::text;
}

void AvatarCodes::feed(uint8_t b, std::vector<uint8_t>& out)
{
    switch (m_state) {
    case State::text:
        if (b == CTRL_V) {
            m_state = State::command;
        } else if (b == CTRL_Y) {
            m_argument_count = 0;
            m_state = State::repeat;
        } else if (b == CTRL_L) {
            m_colour.set(AVT_CLEAR_ATTRIBUTE, out);
            append_csi(out, "2J");
        } else {
            m_colour.pass(b, out);
        }
        return;
    case State::command:
        m_command = b;
        m_needed = avatar_argument_bytes(b);
        m_argument_count = 0;
        m_state = State::arguments;
        if (m_needed == 0)
            run(out);
        return;
    case State::repeat:
        m_arguments[m_argument_count++] = b;
        if (m_argument_count == 2) {
            m_state = State::text;
            m_colour.pass_repeated(m_arguments[0], m_arguments[1], out);
        }
        return;
    case State::arguments:
        m_arguments[m_argument_count++] = b;
        if (m_command == AVT_PATTERN && m_argument_count == 1)
            m_needed = 2 + size_t{b};
        if (m_argument_count == m_needed)
            run(out);
        return;
    }
}

void AvatarCodes::run(std::vector<uint8_t>& out)
{
    m_state = State::text;
    const uint8_t* a = m_arguments.data();
    switch (m_command) {
    case AVT_PATTERN:
        for (int i = 0; i < a[1 + a[0]]; ++i)
            m_colour.pass_text(std::span<const uint8_t>(a + 1, a[0]), out);
        break;
    case AVT_ATTRIBUTE:
    case AVT_CLEAR_AREA:
    case AVT_INIT_AREA:
        m_colour.set(a[0] & AVT_ATTRIBUTE_MASK, out);
        break;
    case AVT_BLINK:
        m_colour.set(m_colour.attribute() | 0x80, out);
        break;
    default:
        append_avatar_cursor_code(m_command, a, out);
        break;
    }
}

}  // namespace qm
