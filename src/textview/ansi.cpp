// The ANSI emulator's state machine, its control bytes and its commands.
#include "textview/ansi.h"

#include <algorithm>

#include "textview/ansi_pen.h"

namespace qm {
namespace {

constexpr uint8_t BEL = 7;
constexpr uint8_t BS = 8;
constexpr uint8_t TAB = 9;
constexpr uint8_t LF = 10;
constexpr uint8_t VT = 11;
constexpr uint8_t FF = 12;
constexpr uint8_t CR = 13;
constexpr uint8_t BLANK = 32;

// Attribute bits: -bbb---- background, x------- blink, ----ifff intensity and foreground.
constexpr uint8_t ATTR_KEEP_BUT_BACKGROUND = 0x8f;

constexpr int16_t PARAM_MAX = 32767;


void put_cell(AnsiState& s, int column, int row, uint8_t ch)
{
    // Rows past 204 and the columns of a cursor set out of range land outside the screen, or
    // before it; such cells are dropped, never wrapped.
    long offset = (static_cast<long>(row) - 1) * ANSI_ROW_BYTES + (static_cast<long>(column) - 1) * 2;
    if (offset < 0 || static_cast<size_t>(offset) + 2 > s.screen.size())
        return;
    s.screen[static_cast<size_t>(offset)] = ch;
    s.screen[static_cast<size_t>(offset) + 1] = s.attribute;
}

void follow_max_row(AnsiState& s)
{
    if (s.row > s.max_row)
        s.max_row = s.row;
}

void end_sequence(AnsiState& s)
{
    s.parse_state = ANSI_GROUND;
    s.params_length = 0;
    s.params_head = 0;
}

void tab(AnsiState& s)
{
    if (s.column >= ANSI_COLUMNS) {
        s.column = 1;
        ++s.row;
        follow_max_row(s);
    } else {
        s.column = static_cast<uint16_t>((s.column / 8 + 1) * 8);
    }
}

void erase_display(AnsiState& s)
{
    for (int row = 1; row <= s.screen_rows; ++row)
        for (int column = 1; column <= ANSI_COLUMNS; ++column)
            put_cell(s, column, row, BLANK);
    s.column = 1;
    s.row = 1;
}

void erase_line(AnsiState& s)
{
    for (int column = s.column; column <= ANSI_COLUMNS; ++column)
        put_cell(s, column, s.row, BLANK);
}

void select_rendition(AnsiState& s)
{
    // ESC [m is ESC [0m; a trailing ';' runs nothing more, an inner empty field runs 0.
    bool first = true;
    while (first || s.params_head < s.params_length) {
        first = false;
        s.attribute = ansi_rendition_step(s.attribute, ansi_next_param(s));
    }
}

// Runs the command `letter`; false when it is no command (the byte is then dropped).
bool run_command(AnsiState& s, uint8_t letter)
{
    if (ansi_move_cursor(letter, s.params_text.data() + s.params_head,
                         static_cast<size_t>(s.params_length - s.params_head), s.screen_rows, s.column, s.row,
                         s.saved_column, s.saved_row))
        return true;
    switch (letter) {
    case 'J':
        erase_display(s);
        return true;
    case 'K':
        erase_line(s);
        return true;
    case 'm':
        select_rendition(s);
        return true;
    default:
        return false;
    }
}

}  // namespace

void ansi_set_cursor(AnsiState& state, uint8_t column, uint8_t row)
{
    state.column = column;
    state.row = row;
}

void ansi_write(AnsiState& state, std::span<const uint8_t> text)
{
    AnsiPen pen(state);
    for (uint8_t b : text)
        pen.feed(b);
}

void ansi_write(AnsiState& state, std::string_view text)
{
    ansi_write(state, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void ansi_feed(AnsiState& state, uint8_t b)
{
    AnsiPen(state).feed(b);
}

void ansi_feed_rare(AnsiState& state, uint8_t b)
{
    if (state.parse_state == ANSI_GROUND) {
        if (b == TAB)
            tab(state);
        else
            ansi_put_char(state, b);
        return;
    }
    run_command(state, b);
    end_sequence(state);
}

void ansi_put_char(AnsiState& state, uint8_t b)
{
    AnsiState& s = state;
    switch (b) {
    case BEL:
        if (s.bell)
            s.bell();
        break;
    case BS:
        if (s.column > 1) {
            --s.column;
            put_cell(s, s.column, s.row, BLANK);
        } else if (s.row > 1) {
            s.column = ANSI_COLUMNS;
            --s.row;
            put_cell(s, s.column, s.row, BLANK);
        }
        break;
    case LF:
        s.attribute &= ATTR_KEEP_BUT_BACKGROUND;
        ++s.row;
        break;
    case VT:
        s.column = 1;
        s.row = 1;
        break;
    case FF:
        s.attribute &= ATTR_KEEP_BUT_BACKGROUND;
        s.column = 1;
        s.row = 1;
        break;
    case CR:
        s.attribute &= ATTR_KEEP_BUT_BACKGROUND;
        s.column = 1;
        break;
    default:
        ansi_paint(s.screen, s.attribute, s.column, s.row, s.max_row, b);
        return;
    }
    follow_max_row(s);
}

int16_t ansi_next_param(AnsiState& state)
{
    // Digits up to the first non-digit, or to the end. The value saturates at 32767: a huge
    // count still means "as far as it goes", where a wrapped value would turn it around.
    int value = 0;
    while (state.params_head < state.params_length) {
        char c = state.params_text[state.params_head++];
        if (c < '0' || c > '9')
            break;
        value = std::min(value * 10 + (c - '0'), static_cast<int>(PARAM_MAX));
    }
    if (state.params_head >= state.params_length) {
        state.params_head = 0;
        state.params_length = 0;
    }
    return static_cast<int16_t>(value);
}

}  // namespace qm
