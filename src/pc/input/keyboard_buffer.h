// The BIOS keyboard buffer in the BIOS data area: 16 words between 1Eh and 3Eh, one always
// free, so 15 keys. Interrupt 9 stores at the tail, interrupt 16h takes from the head; each
// entry is (scan code << 8) | ASCII.
#pragma once
#include <cstdint>

#include "pc/bios_data_area.h"

namespace pc {

class KeyboardBuffer {
public:
    static constexpr int CAPACITY = 15;

    explicit KeyboardBuffer(BiosDataArea& bda) : m_bda(bda) { reset(); }

    void reset();
    // Stores a key as interrupt 9 does; false (the key is lost) when the buffer is full.
    bool push(uint8_t ascii, uint8_t scan);
    bool empty() const { return head() == tail(); }
    int count() const;
    // The next entry without taking it; 0 when empty.
    uint16_t peek() const;
    // Takes the next entry; 0 when empty.
    uint16_t pop();

    uint16_t head() const { return m_bda.word(bda::KEYBOARD_HEAD); }
    uint16_t tail() const { return m_bda.word(bda::KEYBOARD_TAIL); }

private:
    static uint16_t advance(uint16_t pointer);
    BiosDataArea& m_bda;
};

}  // namespace pc
