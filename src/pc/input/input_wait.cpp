#include "pc/input/input_wait.h"

namespace pc {

void InputWait::note_poll(bool found_key)
{
    if (found_key)
        m_still_frames = 0;
    else
        m_polled_empty = true;
}

void InputWait::note_retrace(const Vga& vga)
{
    if (!m_polled_empty) {
        // A frame without a poll: the program was busy. The picture is compared afresh
        // once it polls again.
        m_still_frames = 0;
        m_display.forget();
        return;
    }
    m_polled_empty = false;
    m_still_frames = m_display.changed(vga) ? 0 : m_still_frames + 1;
    m_still_head = m_keyboard.head();
}

bool InputWait::waiting() const
{
    if (!m_keyboard.empty())
        return false;
    return m_waits > 0 || (m_still_frames >= STILL_FRAMES && m_keyboard.head() == m_still_head);
}

}  // namespace pc
