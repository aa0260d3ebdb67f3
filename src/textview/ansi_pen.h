// The emulator's inner workings for the loops that feed it many bytes (ansi_write and the text
// viewer's reader): the cell painter and a pen that keeps the emulator's state in registers.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "textview/ansi.h"

namespace qm {

// The state machine's rarer steps, for AnsiPen: a control byte (or 0-6) in the ground state,
// and the byte that ends a sequence.
void ansi_feed_rare(AnsiState& state, uint8_t b);

// ANSI colour numbers (black red green yellow blue magenta cyan white) in the PC's bit order
// (blue green red).
inline constexpr std::array<uint8_t, 8> ANSI_TO_PC_COLOUR = {0, 4, 2, 6, 1, 5, 3, 7};

// What each SGR parameter below 48 does to the colour: keep the bits of `keep`, then set those
// of `set`. Attribute bits: -bbb---- background, x------- blink, ----ifff intensity and
// foreground. 0 is normal (07h), 1 bright, 5 blink, 30-37 the foreground, 40-47 the
// background; 7 (reverse) is worked out apart, and any other number changes nothing.
struct AnsiRenditionEffect {
    uint8_t keep = 0xff;
    uint8_t set = 0;
};
constexpr std::array<AnsiRenditionEffect, 48> make_rendition_effects()
{
    std::array<AnsiRenditionEffect, 48> e{};
    e[0] = {0x00, 0x07};
    e[1] = {0xff, 0x08};
    e[5] = {0xff, 0x80};
    for (size_t c = 0; c < 8; ++c) {
        e[30 + c] = {0xf8, ANSI_TO_PC_COLOUR[c]};
        e[40 + c] = {0x8f, static_cast<uint8_t>(ANSI_TO_PC_COLOUR[c] << 4)};
    }
    return e;
}
inline constexpr std::array<AnsiRenditionEffect, 48> ANSI_RENDITION_EFFECTS = make_rendition_effects();

// The colour after one SGR parameter `n` (a table look-up: the parameters of real art come in
// no order a branch could learn).
[[gnu::always_inline]] inline uint8_t ansi_rendition_step(uint8_t a, int n)
{
    if (n == 7)
        return static_cast<uint8_t>(((a & 0x07) << 4) | ((a & 0x70) >> 4) | (a & 0x80));
    if (n >= 48)
        return a;
    const AnsiRenditionEffect e = ANSI_RENDITION_EFFECTS[static_cast<size_t>(n)];
    return static_cast<uint8_t>((a & e.keep) | e.set);
}

// The next field of a parameter text from `k` on, as ansi_next_param reads it: the digits up
// to the first other character (taken too) or the end, saturating at 32767.
[[gnu::always_inline]] inline int ansi_field(const char* text, size_t length, size_t& k)
{
    int value = 0;
    while (k < length) {
        const char c = text[k++];
        if (c < '0' || c > '9')
            break;
        value = std::min(value * 10 + (c - '0'), 32767);
    }
    return value;
}

// The first two fields of a parameter text, as two calls of ansi_next_param read them (0 for a
// field that is empty or missing).
struct AnsiFirstFields {
    int first = 0;
    int second = 0;
};
[[gnu::always_inline]] inline AnsiFirstFields ansi_first_fields(const char* text, size_t length)
{
    size_t k = 0;
    AnsiFirstFields fields;
    fields.first = ansi_field(text, length, k);
    fields.second = ansi_field(text, length, k);
    return fields;
}

// The cursor commands H f A B C D s u with the parameter text `text`, on the cursor and the saved
// position; false for any other letter. A count of 0 (or none) moves by one, as terminals do;
// H takes a 0 as 1 and stops at the screen's last row and column. Before any save the stored
// position is (0, 0), and a row of 256 is stored as 0: u takes a 0 as 1, so the cursor always
// lands on the screen's first row or column instead of before it.
[[gnu::always_inline]] inline bool ansi_move_cursor(uint8_t letter, const char* text, size_t length,
                                                    uint16_t screen_rows, uint16_t& column, uint16_t& row,
                                                    uint8_t& saved_column, uint8_t& saved_row)
{
    switch (letter) {
    case 'H':
    case 'f': {
        const AnsiFirstFields fields = ansi_first_fields(text, length);
        row = static_cast<uint16_t>(std::min(fields.first == 0 ? 1 : fields.first, static_cast<int>(screen_rows)));
        column = static_cast<uint16_t>(std::min(fields.second == 0 ? 1 : fields.second, ANSI_COLUMNS));
        return true;
    }
    case 'A':
    case 'B':
    case 'C':
    case 'D': {
        const int first = ansi_first_fields(text, length).first;
        const int count = first == 0 ? 1 : first;
        if (letter == 'A')
            row = static_cast<uint16_t>(std::max(row - count, 1));
        else if (letter == 'B')
            row = static_cast<uint16_t>(std::min(row + count, static_cast<int>(screen_rows)));
        else if (letter == 'C')
            column = static_cast<uint16_t>(std::min(column + count, ANSI_COLUMNS));
        else
            column = static_cast<uint16_t>(std::max(column - count, 1));
        return true;
    }
    case 's':
        saved_column = static_cast<uint8_t>(column);
        saved_row = static_cast<uint8_t>(row);
        return true;
    case 'u':
        column = std::max<uint16_t>(saved_column, 1);
        row = std::max<uint16_t>(saved_row, 1);
        return true;
    default:
        return false;
    }
}

// A visible character at the cursor: painted in `attribute` unless the cell lies outside the
// screen (rows past its end, columns of a cursor set out of range: dropped, never wrapped),
// then the cursor one right, to column 1 of the next row after column 80; max_row follows.
[[gnu::always_inline]] inline void ansi_paint(std::span<uint8_t> screen, uint8_t attribute, uint16_t& column, uint16_t& row,
                       uint16_t& max_row, uint8_t ch)
{
    const long offset = (static_cast<long>(row) - 1) * ANSI_ROW_BYTES + (static_cast<long>(column) - 1) * 2;
    if (offset >= 0 && static_cast<size_t>(offset) + 2 <= screen.size()) {
        screen[static_cast<size_t>(offset)] = ch;
        screen[static_cast<size_t>(offset) + 1] = attribute;
    }
    if (++column == ANSI_COLUMNS + 1) {
        column = 1;
        ++row;
    }
    if (row > max_row)
        max_row = row;
}

// The emulator for a loop that feeds it many bytes (ansi_write, the text viewer's reader).
// A cell stored into the screen may alias any field of AnsiState, so a loop over the state
// itself reloads the cursor after every cell; the pen holds the cursor, colour, screen and
// parse state in locals for the common steps (visible characters, ESC [ and parameter
// characters) and hands them back around the rare ones. The state is whole again when the pen
// goes away.
class AnsiPen {
public:
    explicit AnsiPen(AnsiState& state) : m_state(state) { load(); }
    ~AnsiPen() { store(); }
    AnsiPen(const AnsiPen&) = delete;
    AnsiPen& operator=(const AnsiPen&) = delete;

    // One byte, as ansi_feed takes it.
    void feed(uint8_t b)
    {
        if (!feed_common(b))
            rare(b);
    }

    // One byte if it is a common one (a visible character in the ground state, ESC [, a
    // parameter character): true then. False for the rest, which rare() takes. Inlined whole,
    // so that the pen's address never escapes into a call and its fields live in registers.
    [[gnu::always_inline]] bool feed_common(uint8_t b)
    {
        constexpr uint8_t CR = 13;
        constexpr uint8_t ESC = 27;
        if (m_parse_state == ANSI_GROUND) {
            if (b > CR && b != ESC)
                ansi_paint(m_screen, m_attribute, m_column, m_row, m_max_row, b);
            else if (b == ESC)
                m_parse_state = ANSI_AFTER_ESC;
            else
                return false;
        } else if (m_parse_state == ANSI_AFTER_ESC) {
            if (b == '[') {
                m_parse_state = ANSI_IN_SEQUENCE;
                m_params_length = 0;
                m_state.params_head = 0;
            } else {
                m_parse_state = ANSI_GROUND;
            }
        } else if ((b >= '0' && b <= '9') || b == ';') {
            if (m_params_length < ANSI_MAX_PARAMS)
                m_state.params_text[m_params_length++] = static_cast<char>(b);
        } else if (b != '?') {
            return false;
        }
        return true;
    }
    // A whole sequence at once, ESC [ and its parameter characters `params` (digits and ';',
    // at most 255), up to its final byte, which it leaves to rare(): as feed_common would take
    // them a byte at a time. Only in the ground state.
    [[gnu::always_inline]] void begin_sequence(const uint8_t* params, size_t length)
    {
        for (size_t k = 0; k < length; ++k)
            m_state.params_text[k] = static_cast<char>(params[k]);
        m_params_length = static_cast<uint8_t>(length);
        m_state.params_head = 0;
        m_parse_state = ANSI_IN_SEQUENCE;
    }
    bool in_ground() const { return m_parse_state == ANSI_GROUND; }
    // The end of a sequence begun by begin_sequence with a cursor command (ansi_move_cursor), as
    // rare(letter) would run it; false for any other letter, which rare() then takes.
    [[gnu::always_inline]] bool end_cursor_move(uint8_t letter)
    {
        if (!ansi_move_cursor(letter, m_state.params_text.data(), m_params_length, m_state.screen_rows, m_column,
                              m_row, m_state.saved_column, m_state.saved_row))
            return false;
        m_params_length = 0;
        m_state.params_head = 0;
        m_parse_state = ANSI_GROUND;
        return true;
    }
    // The end of a sequence begun by begin_sequence with "m": `colour`, the caller's reading of
    // its parameters (what rare('m') would set: ansi_rendition_step over each field, an empty
    // text being one field of 0 and a trailing ';' no further field), and the ground state again.
    [[gnu::always_inline]] void end_rendition(uint8_t colour)
    {
        m_attribute = colour;
        m_params_length = 0;
        m_state.params_head = 0;
        m_parse_state = ANSI_GROUND;
    }

    // A byte that feed_common left: a control byte in the ground state or a sequence's end.
    void rare(uint8_t b)
    {
        store();
        ansi_feed_rare(m_state, b);
        load();
    }

    // For painting a run of visible characters in one go: the cells from the cursor to the end
    // of its row when the cursor stands on the screen (0 when it does not), the cursor's cell,
    // and the cursor moved past `count` painted cells, wrapping after column 80 as ansi_paint
    // does. painted_run takes at most cells_left_in_row() cells.
    [[gnu::always_inline]] size_t cells_left_in_row() const
    {
        if (m_column < 1 || m_column > ANSI_COLUMNS || m_row < 1 ||
            static_cast<size_t>(m_row) * ANSI_ROW_BYTES > m_screen.size())
            return 0;
        return static_cast<size_t>(ANSI_COLUMNS + 1 - m_column);
    }
    [[gnu::always_inline]] uint8_t* cursor_cell() const
    {
        return m_screen.data() + (static_cast<size_t>(m_row) - 1) * ANSI_ROW_BYTES +
               (static_cast<size_t>(m_column) - 1) * 2;
    }
    [[gnu::always_inline]] void painted_run(size_t count)
    {
        m_column = static_cast<uint16_t>(m_column + count);
        if (m_column == ANSI_COLUMNS + 1) {
            m_column = 1;
            ++m_row;
        }
        if (m_row > m_max_row)
            m_max_row = m_row;
    }
    // The highest row once a character is painted at the cursor.
    uint16_t max_row_after_paint() const { return std::max(m_max_row, m_row); }
    uint8_t attribute() const { return m_attribute; }

    // The text viewer's CR line end: the next row, column 1, nothing painted.
    void next_line()
    {
        ++m_row;
        m_column = 1;
    }
    uint16_t max_row() const { return m_max_row; }

private:
    [[gnu::always_inline]] void load()
    {
        m_screen = m_state.screen;
        m_attribute = m_state.attribute;
        m_column = m_state.column;
        m_row = m_state.row;
        m_max_row = m_state.max_row;
        m_parse_state = m_state.parse_state;
        m_params_length = m_state.params_length;
    }
    [[gnu::always_inline]] void store()
    {
        m_state.attribute = m_attribute;
        m_state.column = m_column;
        m_state.row = m_row;
        m_state.max_row = m_max_row;
        m_state.parse_state = m_parse_state;
        m_state.params_length = m_params_length;
    }
    AnsiState& m_state;
    std::span<uint8_t> m_screen;
    uint8_t m_attribute = 0;
    uint16_t m_column = 0;
    uint16_t m_row = 0;
    uint16_t m_max_row = 0;
    uint8_t m_parse_state = ANSI_GROUND;
    uint8_t m_params_length = 0;
};

}  // namespace qm
