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

bool is_command(uint8_t b)
{
    return b == CMD_POSITION || b == CMD_FOREGROUND || b == CMD_BACKGROUND || b == CMD_BOTH;
}

uint32_t big_endian32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The 16 entries a picture's colours take, six bits a component.
class PaletteBuilder {
public:
    // A colour keeps the entry it was first given: a new one is added while there is room,
    // and once the palette is full it no longer changes. So the answers are remembered.
    uint8_t index_of(uint32_t rgb)
    {
        const size_t slot = (rgb * 2654435761u) >> (32 - CACHE_BITS);
        if (m_cached[slot] == (rgb | CACHED))
            return m_cached_index[slot];
        const uint8_t index = search(rgb);
        m_cached[slot] = rgb | CACHED;
        m_cached_index[slot] = index;
        return index;
    }
    const std::array<uint8_t, TEXTART_PALETTE_BYTES>& entries() const { return m_entries; }

private:
    static constexpr int CACHE_BITS = 6;
    static constexpr uint32_t CACHED = 0x1000000;

    uint8_t search(uint32_t rgb)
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

    std::array<uint8_t, TEXTART_PALETTE_BYTES> m_entries{};
    int m_count = 0;
    std::array<uint32_t, size_t{1} << CACHE_BITS> m_cached{};
    std::array<uint8_t, size_t{1} << CACHE_BITS> m_cached_index{};
};

// The cells as the picture draws them, in rows that grow as it reaches them; a cell never
// drawn is marked so that it takes the default colours at the end.
class TundraCanvas {
public:
    uint32_t rows() const { return m_rows; }
    // The bytes of `count` cells from (row, column) on, within the row, which is reached.
    uint8_t* draw(uint32_t row, uint32_t column, size_t count)
    {
        if (row >= m_rows) {
            m_rows = row + 1;
            const size_t cells = static_cast<size_t>(m_rows) * TUNDRA_COLUMNS;
            m_cells.resize(cells * 2);
            m_drawn.resize(cells);
        }
        const size_t cell = static_cast<size_t>(row) * TUNDRA_COLUMNS + column;
        std::memset(&m_drawn[cell], 1, count);
        return &m_cells[cell * 2];
    }
    bool all_drawn() const { return std::find(m_drawn.begin(), m_drawn.end(), 0) == m_drawn.end(); }
    // Every cell never drawn becomes a blank in `attribute`.
    void fill_undrawn(uint8_t attribute)
    {
        for (size_t cell = 0; cell < m_drawn.size(); ++cell)
            if (!m_drawn[cell]) {
                m_cells[cell * 2] = TEXTART_BLANK_CHAR;
                m_cells[cell * 2 + 1] = attribute;
            }
    }
    std::vector<uint8_t>& cells() { return m_cells; }

private:
    std::vector<uint8_t> m_cells;
    std::vector<uint8_t> m_drawn;
    uint32_t m_rows = 0;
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

    // One pass: each cell is stored as it is drawn, its colours taking palette entries in
    // the order the picture first uses them (foreground before background).
    TundraCanvas canvas;
    PaletteBuilder palette;
    uint32_t row = 0;
    uint32_t column = 0;
    uint32_t foreground = DEFAULT_FOREGROUND;
    uint32_t background = DEFAULT_BACKGROUND;
    // Colours change far less often than cells: the attribute of the last pair is kept.
    uint32_t palette_foreground = 0;
    uint32_t palette_background = 0;
    uint8_t attribute = 0;
    bool colours_known = false;
    size_t pos = TUNDRA_HEADER_BYTES;
    bool cut = false;
    while (pos < data.size()) {
        const uint8_t b = data[pos];
        uint8_t character = b;
        // A run of characters: as many as are before the next command and the row's end.
        size_t run = 1;
        size_t length = 1;  // bytes of the command or run
        if (!is_command(b)) {
            if (column >= TUNDRA_COLUMNS) {
                column = 0;
                ++row;
            }
            const size_t most = std::min<size_t>(TUNDRA_COLUMNS - column, data.size() - pos);
            while (run < most && !is_command(data[pos + run]))
                ++run;
            length = run;
        } else {
            const size_t left = data.size() - pos - 1;
            const uint8_t* args = data.data() + pos + 1;
            if (b == CMD_POSITION) {
                if (left < 8)
                    break;
                row = big_endian32(args);
                column = big_endian32(args + 4);
                pos += 9;
                continue;
            }
            if (b == CMD_BOTH) {
                if (left < 9)
                    break;
                foreground = big_endian32(args + 1) & 0xffffff;
                background = big_endian32(args + 5) & 0xffffff;
                length = 10;
            } else {
                if (left < 5)
                    break;
                (b == CMD_FOREGROUND ? foreground : background) = big_endian32(args + 1) & 0xffffff;
                length = 6;
            }
            character = args[0];
            colours_known = colours_known && foreground == palette_foreground && background == palette_background;
        }
        if (column >= TUNDRA_COLUMNS) {
            column = 0;
            ++row;
        }
        if (row >= TUNDRA_MAX_ROWS) {
            cut = true;
            break;
        }
        if (!colours_known) {
            const uint8_t fg = palette.index_of(foreground);
            const uint8_t bg = palette.index_of(background);
            attribute = static_cast<uint8_t>((bg << 4) | fg);
            palette_foreground = foreground;
            palette_background = background;
            colours_known = true;
        }
        uint8_t* cell = canvas.draw(row, column, run);
        if (run == 1) {
            cell[0] = character;
            cell[1] = attribute;
        } else {
            for (size_t i = 0; i < run; ++i) {
                cell[i * 2] = data[pos + i];
                cell[i * 2 + 1] = attribute;
            }
        }
        pos += length;
        column += static_cast<uint32_t>(run);
    }

    TextArtScreen& screen = result.screen;
    screen.width = TUNDRA_COLUMNS;
    screen.height = static_cast<int>(canvas.rows());
    // Cells the picture never drew are blanks in the default colours, which take their
    // entries only where such cells exist.
    if (!canvas.all_drawn()) {
        const uint8_t blank_fg = palette.index_of(DEFAULT_FOREGROUND);
        const uint8_t blank_bg = palette.index_of(DEFAULT_BACKGROUND);
        canvas.fill_undrawn(static_cast<uint8_t>((blank_bg << 4) | blank_fg));
    }
    screen.cells = std::move(canvas.cells());
    screen.palette = palette.entries();
    screen.ice = true;
    screen.truncated = cut;
    return result;
}

}  // namespace qm
