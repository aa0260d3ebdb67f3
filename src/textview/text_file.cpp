// The text-file reader under the text viewer.
#include "textview/text_file.h"

#include <algorithm>

namespace qm {
namespace {
constexpr uint8_t CTRL_Z = 26;
constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
}  // namespace

int TextFile::refill()
{
    if (!m_ended) {
        m_pos = 0;
        m_length = m_source ? m_source(m_buffer) : 0;
        if (m_length > m_buffer.size())
            m_length = m_buffer.size();
        m_ended = m_length == 0;
    }
    return m_pos < m_length ? m_buffer[m_pos] : -1;
}

bool TextFile::eof()
{
    int b = peek();
    return b < 0 || b == CTRL_Z;
}

bool TextFile::next_is_cr()
{
    return peek() == CR;
}

uint8_t TextFile::read()
{
    if (eof())
        return CTRL_Z;
    const auto b = static_cast<uint8_t>(peek());
    advance();
    return b;
}

void TextFile::skip_line_end()
{
    while (!eof()) {
        if (read() == CR)
            break;
    }
    if (peek() == LF)
        advance();
}

TextFile::Source bytes_source(std::span<const uint8_t> bytes)
{
    return [bytes, read = size_t{0}](std::span<uint8_t> buffer) mutable {
        const size_t n = std::min(buffer.size(), bytes.size() - read);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(read), n, buffer.begin());
        read += n;
        return n;
    };
}

}  // namespace qm
