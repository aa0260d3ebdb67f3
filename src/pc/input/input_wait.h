// Whether the program waits for input. A DOS program waits for a key in one of three ways:
//   - it blocks in a keyboard read (interrupt 16h function 00h, DOS function 07h);
//   - it polls the buffer through a service that gives the rest of the frame away when the
//     buffer is empty (interrupt 16h function 01h, the console's key_waiting);
//   - it compares the buffer's head and tail itself, in a loop paced by the retrace (the text
//     viewer while it scrolls and browses).
// The first two are waits by their nature. The third is one once STILL_FRAMES frames have
// passed in which the program polled, found nothing, and nothing it shows changed: a loop that
// still animates (the play-through of a tall picture) is at work, not waiting, even where it
// shows one frame twice (the play-through's turn at the bottom).
#pragma once
#include <cstdint>

#include "pc/input/keyboard_buffer.h"
#include "pc/video/display_watch.h"

namespace pc {

class InputWait {
public:
    static constexpr int STILL_FRAMES = 3;

    explicit InputWait(const KeyboardBuffer& keyboard) : m_keyboard(keyboard) {}

    // The machine calls these: around a read or a poll that gives time away, on every poll
    // the program makes of its own, and at the start of every vertical retrace.
    void begin_wait() { ++m_waits; }
    void end_wait() { --m_waits; }
    void note_poll(bool found_key);
    void note_retrace(const Vga& vga);

    // True while the program waits for input and the buffer is empty.
    bool waiting() const;

private:
    const KeyboardBuffer& m_keyboard;
    DisplayWatch m_display;
    int m_waits = 0;              // reads and giving-away polls under way
    bool m_polled_empty = false;  // an own poll found nothing since the last retrace
    int m_still_frames = 0;       // frames of such polls under an unchanged picture
    uint16_t m_still_head = 0;    // the buffer's head then: a key taken since ends the wait
};

}  // namespace pc
