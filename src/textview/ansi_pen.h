// The emulator's inner workings for the loops that feed it many bytes (ansi_write and the text
// viewer's reader): the cell painter and a pen that keeps the emulator's state in registers.
#pragma once
#include <cstdint>
#include <span>

#include "textview/ansi.h"

namespace qm {

// The state machine's rarer steps, for AnsiPen: a control byte (or 0-6) in the ground state,
// and the byte that ends a sequence.
void ansi_feed_rare(AnsiState& state, uint8_t b);

// A visible character at the cursor: painted in `attribute` unless the cell lies outside the
// screen (rows past its end, columns of a cursor set out of range: dropped, never wrapped),
// then the cursor one right, to column 1 of the next row after column 80; max_row follows.
inline void ansi_paint(std::span<uint8_t> screen, uint8_t attribute, uint16_t& column, uint16_t& row,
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
    // A byte that feed_common left: a control byte in the ground state or a sequence's end.
    void rare(uint8_t b)
    {
        store();
        ansi_feed_rare(m_state, b);
        load();
    }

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
