// Header: the byte 24 and "TUNDRA24". Commands (numbers big-endian, colours 00h R G B):
//   01h row(4) column(4)               move the cursor (0-based)
//   02h character foreground(4)        draw in a new foreground
//   03h character background(4)        draw on a new background
//   06h character foreground background(4 + 4)
// Any other byte is a character drawn at the cursor.
#include "textart/tundra_decode.h"

#include <algorithm>
#include <cstring>

#include "textart/sauce_record.h"

namespace qm {
namespace {

constexpr uint8_t CMD_POSITION = 1;
constexpr uint8_t CMD_FOREGROUND = 2;
constexpr uint8_t CMD_BACKGROUND = 3;
constexpr uint8_t CMD_BOTH = 6;
constexpr uint32_t DEFAULT_FOREGROUND = 0xaaaaaa;
constexpr uint32_t DEFAULT_BACKGROUND = 0x000000;

uint32_t big_endian32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The 16 entries a picture's colours take, six bits a component.
class PaletteBuilder {
public:
    uint8_t index_of(uint32_t rgb)
    {
        const std::array<uint8_t, 3> dac = {static_cast<uint8_t>((rgb >> 18) & 0x3f),
                                            static_cast<uint8_t>((rgb >> 10) & 0x3f),
                                            static_cast<uint8_t>((rgb >> 2) & 0x3f)};
        int best = 0;
        int best_distance = -1;
        for (int i = 0; i < m_count; ++i) {
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                const int diff = m_entries[static_cast<size_t>(i * 3 + c)] - dac[static_cast<size_t>(c)];
                d += diff * diff;
            }
            if (d == 0)
                return static_cast<uint8_t>(i);
            if (best_distance < 0 || d < best_distance) {
                best = i;
                best_distance = d;
            }
        }
        if (m_count < TEXTART_PALETTE_COLOURS) {
            std::memcpy(&m_entries[static_cast<size_t>(m_count * 3)], dac.data(), 3);
            return static_cast<uint8_t>(m_count++);
        }
        return static_cast<uint8_t>(best);
    }
    const std::array<uint8_t, TEXTART_PALETTE_BYTES>& entries() const { return m_entries; }

private:
    std::array<uint8_t, TEXTART_PALETTE_BYTES> m_entries{};
    int m_count = 0;
};

struct TundraCell {
    uint32_t row;
    uint8_t column;
    uint8_t character;
    uint32_t foreground;
    uint32_t background;
};

}  // namespace

TextArtResult decode_tundra(std::span<const uint8_t> file)
{
    TextArtResult result;
    std::span<const uint8_t> data = split_sauce(file).content;
    if (data.size() < TUNDRA_HEADER_BYTES) {
        result.error = TextArtError::too_short;
        return result;
    }
    if (data[0] != 24 || std::memcmp(data.data() + 1, "TUNDRA24", 8) != 0) {
        result.error = TextArtError::bad_signature;
        return result;
    }

    // First pass: the cells as drawn, so that the picture's height is known before the
    // screen is made.
    std::vector<TundraCell> drawn;
    drawn.reserve(data.size());
    uint32_t row = 0;
    uint32_t column = 0;
    uint32_t foreground = DEFAULT_FOREGROUND;
    uint32_t background = DEFAULT_BACKGROUND;
    uint32_t rows = 0;
    size_t pos = TUNDRA_HEADER_BYTES;
    bool cut = false;
    while (pos < data.size()) {
        const uint8_t b = data[pos];
        const size_t left = data.size() - pos - 1;
        const uint8_t* args = data.data() + pos + 1;
        uint8_t character = b;
        if (b == CMD_POSITION) {
            if (left < 8)
                break;
            row = big_endian32(args);
            column = big_endian32(args + 4);
            pos += 9;
            continue;
        }
        if (b == CMD_FOREGROUND || b == CMD_BACKGROUND) {
            if (left < 5)
                break;
            character = args[0];
            (b == CMD_FOREGROUND ? foreground : background) = big_endian32(args + 1) & 0xffffff;
            pos += 6;
        } else if (b == CMD_BOTH) {
            if (left < 9)
                break;
            character = args[0];
            foreground = big_endian32(args + 1) & 0xffffff;
            background = big_endian32(args + 5) & 0xffffff;
            pos += 10;
        } else {
            ++pos;
        }
        if (column >= TUNDRA_COLUMNS) {
            column = 0;
            ++row;
        }
        if (row >= TUNDRA_MAX_ROWS) {
            cut = true;
            break;
        }
        drawn.push_back({row, static_cast<uint8_t>(column), character, foreground, background});
        rows = std::max(rows, row + 1);
        ++column;
    }

    result.error = make_blank_screen(result.screen, TUNDRA_COLUMNS, rows);
    if (!result.ok())
        return result;
    TextArtScreen& screen = result.screen;
    PaletteBuilder palette;
    std::vector<bool> reached(screen.cells.size() / 2);
    // Colours change far less often than cells: the last pair's entries are kept.
    uint32_t last_foreground = DEFAULT_FOREGROUND;
    uint32_t last_background = DEFAULT_BACKGROUND;
    uint8_t fg = 0;
    uint8_t bg = 0;
    bool known = false;
    for (const TundraCell& c : drawn) {
        if (!known || c.foreground != last_foreground || c.background != last_background) {
            fg = palette.index_of(c.foreground);
            bg = palette.index_of(c.background);
            last_foreground = c.foreground;
            last_background = c.background;
            known = true;
        }
        const size_t cell = static_cast<size_t>(c.row) * TUNDRA_COLUMNS + c.column;
        screen.cells[cell * 2] = c.character;
        screen.cells[cell * 2 + 1] = static_cast<uint8_t>((bg << 4) | fg);
        reached[cell] = true;
    }
    // Cells the picture never drew are blanks in the default colours, which take their
    // entries only where such cells exist.
    if (std::find(reached.begin(), reached.end(), false) != reached.end()) {
        const uint8_t blank_fg = palette.index_of(DEFAULT_FOREGROUND);
        const uint8_t blank_bg = palette.index_of(DEFAULT_BACKGROUND);
        for (size_t cell = 0; cell < reached.size(); ++cell)
            if (!reached[cell])
                screen.cells[cell * 2 + 1] = static_cast<uint8_t>((blank_bg << 4) | blank_fg);
    }
    screen.palette = palette.entries();
    screen.ice = true;
    screen.truncated = cut;
    return result;
}

}  // namespace qm
