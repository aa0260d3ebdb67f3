// What every text-art decoder gives: a screen of character/attribute cells as wide and tall as
// the picture, with the palette, the font and the blink mode the file asks for. The decoders
// are pure: bytes in, a screen or an error out, never a read past the input.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qm {

// The widest picture a decoder accepts: the CRTC's offset register (255 words of two cells)
// pans at most 510 columns, and no real file comes near the rest of this margin.
constexpr int TEXTART_MAX_COLUMNS = 4096;
// The most cells of one picture (8 MB of cells: 160 columns by 26,000 rows), whatever its
// shape.
constexpr size_t TEXTART_MAX_CELLS = size_t{4} << 20;
constexpr int TEXTART_PALETTE_COLOURS = 16;
constexpr size_t TEXTART_PALETTE_BYTES = TEXTART_PALETTE_COLOURS * 3;
constexpr int TEXTART_MAX_FONT_HEIGHT = 32;
// A cell no data reached: a blank in light grey on black, as DOS leaves the screen.
constexpr uint8_t TEXTART_BLANK_CHAR = 0x20;
constexpr uint8_t TEXTART_BLANK_ATTRIBUTE = 0x07;

enum class TextArtFormat : uint8_t { bin, xbin, adf, idf, tundra, pcboard, avatar };

enum class TextArtError : uint8_t {
    none,
    too_short,       // the file ends inside its header, font or palette
    bad_signature,   // the identification bytes are not the format's
    bad_size,        // a width, height or font height outside what the format allows
    too_large,       // more columns or cells than the decoders' limits
    unreadable,      // the file cannot be opened or read, or is larger than the viewer reads
};

// The message the viewer shows for an error: plain words, no codes.
std::string_view text_art_error_text(TextArtError error);

struct TextArtFont {
    int height = 16;         // scan lines a glyph, 1 to 32
    int glyph_count = 256;   // 256, or 512 where attribute bit 3 picks the second half
    std::vector<uint8_t> glyphs;  // height bytes a glyph, top row first, bit 7 leftmost
};

struct TextArtScreen {
    int width = 0;
    int height = 0;
    // Two bytes a cell, character then attribute, rows top to bottom.
    std::vector<uint8_t> cells;
    // Sixteen colours of red, green, blue, 0 to 63 each, in attribute colour order.
    std::optional<std::array<uint8_t, TEXTART_PALETTE_BYTES>> palette;
    std::optional<TextArtFont> font;
    // Attribute bit 7 selects a bright background instead of blinking.
    bool ice = false;
    // The dot width the file asks for (8 or 9), or 0 where it leaves it to the viewer.
    int cell_width = 0;
    // The data ended before the picture's last cell; the rest are blanks.
    bool truncated = false;

    uint8_t character(int column, int row) const { return cells[offset(column, row)]; }
    uint8_t attribute(int column, int row) const { return cells[offset(column, row) + 1]; }

private:
    size_t offset(int column, int row) const
    {
        return (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) * 2;
    }
};

struct TextArtResult {
    TextArtError error = TextArtError::none;
    TextArtScreen screen;

    bool ok() const { return error == TextArtError::none; }
};

// A screen of `width` columns and `rows` rows, all blank; too_large past the limits.
TextArtError make_blank_screen(TextArtScreen& screen, int width, size_t rows);

// Stores cells (character/attribute pairs) row by row from the top-left corner, as many as
// the screen holds; the rows are `width` wide. Used by the formats that are a plain cell
// stream after their header.
void fill_cells(TextArtScreen& screen, std::span<const uint8_t> pairs);

}  // namespace qm
