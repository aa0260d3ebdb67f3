// Host keys as the BIOS keyboard buffer holds them: each key the program reads is the entry
// interrupt 9 would have stored for the same key on a PC keyboard, (scan code << 8) | ASCII,
// as interrupt 16h function 00h returns it (grey-key E0h prefixes already folded to 00h).
//
// SDL delivers a key twice: a key-down event with the key and the modifiers, and for keys
// that make a character, a text event with that character in the user's layout. Printable
// keys come from the text event (so Shift, Caps Lock and national layouts come out as the
// user typed them); every other key and every Ctrl or Alt combination from the key-down.
#pragma once
#include <SDL_keyboard.h>

#include <cstdint>

namespace host {

struct KeyDownResult {
    // The key-down was ours: the text event that may follow it must not deliver the key again.
    bool consumed = false;
    // The BIOS entry to store; 0 when the BIOS stores nothing for this combination.
    uint16_t entry = 0;
};

// What a key-down stores. `mod` is SDL's modifier state at the key-down (SDL_Keymod bits).
// Left Alt is the PC's Alt; right Alt stays AltGr so that layouts that type characters with
// it keep working.
KeyDownResult key_down_entry(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod);

// The entry for a character from a text event: its code page 437 byte with the scan code of
// the US key that types it (0 for characters off the US keyboard); 0 when code page 437 has
// no such character.
uint16_t text_entry(char32_t code_point);

// The US-keyboard scan code of a printable ASCII character; 0 when none.
uint8_t ascii_scan(uint8_t ascii);

}  // namespace host
