#include "pc/input/keyboard_buffer.h"

namespace pc {

void KeyboardBuffer::reset()
{
    m_bda.set_word(bda::KEYBOARD_HEAD, bda::KEYBOARD_BUFFER);
    m_bda.set_word(bda::KEYBOARD_TAIL, bda::KEYBOARD_BUFFER);
}

uint16_t KeyboardBuffer::advance(uint16_t pointer)
{
    pointer = static_cast<uint16_t>(pointer + 2);
    return pointer >= bda::KEYBOARD_BUFFER_END ? bda::KEYBOARD_BUFFER : pointer;
}

bool KeyboardBuffer::push(uint8_t ascii, uint8_t scan)
{
    uint16_t t = tail();
    uint16_t next = advance(t);
    if (next == head())
        return false;
    m_bda.set_word(t, static_cast<uint16_t>((scan << 8) | ascii));
    m_bda.set_word(bda::KEYBOARD_TAIL, next);
    return true;
}

int KeyboardBuffer::count() const
{
    int n = (tail() - head()) / 2;
    return n < 0 ? n + 16 : n;
}

uint16_t KeyboardBuffer::peek() const
{
    return empty() ? 0 : m_bda.word(head());
}

uint16_t KeyboardBuffer::pop()
{
    if (empty())
        return 0;
    uint16_t h = head();
    uint16_t key = m_bda.word(h);
    m_bda.set_word(bda::KEYBOARD_HEAD, advance(h));
    return key;
}

}  // namespace pc
