// The screen's construction and the error messages shared by every text-art decoder.
#include "textart/text_art.h"

#include <algorithm>
#include <cstring>

#include "util/checked.h"

namespace qm {

std::string_view text_art_error_text(TextArtError error)
{
    switch (error) {
    case TextArtError::none:
        return "no error";
    case TextArtError::too_short:
        return "the file is too short for its header";
    case TextArtError::bad_signature:
        return "the file does not begin as its format does";
    case TextArtError::bad_size:
        return "the picture's size or font height is not possible";
    case TextArtError::too_large:
        return "the picture is too large to show";
    case TextArtError::unreadable:
        return "the file cannot be read";
    }
    return "unknown error";
}

TextArtError make_blank_screen(TextArtScreen& screen, int width, size_t rows)
{
    if (width < 0 || width > TEXTART_MAX_COLUMNS)
        return TextArtError::too_large;
    auto cells = util::checked_mul(static_cast<size_t>(width), rows);
    if (!cells || *cells > TEXTART_MAX_CELLS)
        return TextArtError::too_large;
    screen.width = width;
    screen.height = static_cast<int>(rows);
    screen.cells.resize(*cells * 2);
    for (size_t i = 0; i < screen.cells.size(); i += 2) {
        screen.cells[i] = TEXTART_BLANK_CHAR;
        screen.cells[i + 1] = TEXTART_BLANK_ATTRIBUTE;
    }
    return TextArtError::none;
}

void fill_cells(TextArtScreen& screen, std::span<const uint8_t> pairs)
{
    const size_t n = std::min(pairs.size() & ~size_t{1}, screen.cells.size());
    if (n > 0)
        std::memcpy(screen.cells.data(), pairs.data(), n);
}

}  // namespace qm
