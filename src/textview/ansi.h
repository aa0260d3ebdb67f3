// The ANSI emulator: turns the bytes of a text or ANSI art file into cells of a virtual text
// screen 80 columns wide and as tall as its memory. It never scrolls; a line feed below row 25
// goes on to row 26 and beyond, and the emulator remembers the highest row it reached.
//
// Control sequences understood (ESC [ params letter): H f A B C D J K m s u. Control bytes:
// BEL (speaker), BS, TAB, LF (keeps the column), VT, FF, CR.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace pc {
class Machine;
}

namespace qm {

// The virtual screen: the whole colour text memory, 160 bytes a row, so 204 full rows and the
// first 64 cells of row 205. Nothing at or past its end is ever written.
constexpr size_t ANSI_SCREEN_BYTES = 32768;
constexpr int ANSI_COLUMNS = 80;
constexpr int ANSI_ROW_BYTES = ANSI_COLUMNS * 2;
// The rows that the cursor commands (H, B, J) treat as "the screen".
constexpr int ANSI_SCREEN_ROWS = 25;
constexpr size_t ANSI_MAX_PARAMS = 255;

constexpr uint8_t ANSI_GROUND = 0;
constexpr uint8_t ANSI_AFTER_ESC = 1;
constexpr uint8_t ANSI_IN_SEQUENCE = 2;

struct AnsiState {
    uint16_t column = 0;
    uint16_t row = 0;
    // The highest `row` seen after any character or control byte since the owner reset it.
    uint16_t max_row = 0;
    // Normally the colour text memory; tests give it a plain 32 KB array.
    std::span<uint8_t> screen;
    uint8_t parse_state = ANSI_GROUND;
    // Parameter characters (digits and ';') of the current sequence. `params_head` is where
    // `ansi_next_param` has read to; the text still to read is [params_head, params_length).
    std::array<char, ANSI_MAX_PARAMS> params_text{};
    uint8_t params_length = 0;
    uint8_t params_head = 0;
    uint8_t saved_column = 0;
    uint8_t saved_row = 0;
    uint8_t attribute = 0;
    // The rows that H, B and J take as the screen: 25, or the rows of a taller font's screen
    // in modern mode.
    uint16_t screen_rows = ANSI_SCREEN_ROWS;
    // BEL: a 2000 Hz tone for 75 ms. Unset, BEL is silent (unit tests, batch runs).
    std::function<void()> bell;

    std::string_view params() const
    {
        return {params_text.data() + params_head, static_cast<size_t>(params_length - params_head)};
    }
};

// The emulator's initialisation, once at start-up: the virtual screen is the machine's colour
// text memory and BEL sounds on its speaker. Every other field starts at 0.
void ansi_init(AnsiState& state, pc::Machine& machine);
// BEL on the machine's PC speaker: 2000 Hz for 75 ms, then silence.
void ansi_bell(pc::Machine& machine);

// The cursor as the owner sets it before a file; both taken modulo 256.
void ansi_set_cursor(AnsiState& state, uint8_t column, uint8_t row);
// Feeds every byte of `text` (at most 255 bytes from the text viewer) through ansi_feed.
void ansi_write(AnsiState& state, std::span<const uint8_t> text);
void ansi_write(AnsiState& state, std::string_view text);
// One step of the escape-sequence state machine.
void ansi_feed(AnsiState& state, uint8_t b);
// One byte at the cursor: a control code or a visible character; max_row follows row.
void ansi_put_char(AnsiState& state, uint8_t b);
// Takes the next number off the front of the parameter text.
int16_t ansi_next_param(AnsiState& state);

}  // namespace qm
