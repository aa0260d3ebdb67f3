// The cursor motion every teletype shares: the BIOS's in text and graphics modes and the run
// time's console driver.
#pragma once
#include <cstdint>

namespace pc {

// Moves the cursor for one character: BS one column left (never past the first), LF one row
// down, CR to the first column; any other character is drawn where the cursor stands (the
// caller draws it when this returns true) and the cursor moves one column right, wrapping to
// the next row after the last column. The row may pass the last one: scrolling is the
// caller's, and so is BEL.
inline bool teletype_advance(uint8_t ch, int& column, int& row)
{
    switch (ch) {
    case 0x08:
        if (column > 0)
            --column;
        return false;
    case 0x0a:
        ++row;
        return false;
    case 0x0d:
        column = 0;
        return false;
    default:
        return true;
    }
}

// After a drawn character: one column right, wrapping to the next row.
inline void teletype_step(int& column, int& row, int columns)
{
    if (++column >= columns) {
        column = 0;
        ++row;
    }
}

}  // namespace pc
