// The parts of the text viewer that work on bytes only: the chunk reader, the status bar, the
// room made for it, and the browsing motion.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "console/console.h"
#include "textview/text_file.h"
#include "textview/text_view.h"

namespace qm {
namespace {
constexpr uint8_t FORM_FEED = 12;
constexpr uint8_t GAUGE_MARK = 0xfe;
constexpr int GAUGE_FIRST_COLUMN = 23;
constexpr int PERCENT_COLUMN = 76;

constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_SPACE = 32;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_PGUP = 0x49;
constexpr uint8_t SCAN_END = 0x4f;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PGDN = 0x51;

// Ten rows above the top, five rows above the end: closer than that, a page key moves gently.
constexpr int32_t PGUP_FAST_ABOVE = 160;
constexpr int32_t PGDN_FAST_ABOVE = 80;

int8_t add_speed(int8_t speed, int delta)
{
    // Several quick page presses would carry an 8-bit speed past its range and turn the motion
    // around; it stays at the fastest speed in that direction instead.
    return static_cast<int8_t>(std::clamp(speed + delta, -128, 127));
}
}  // namespace

size_t read_text_chunk(TextFile& file, std::span<uint8_t, TEXT_VIEW_CHUNK_BYTES> chunk)
{
    size_t length = 0;
    for (;;) {
        const uint8_t b = file.read();
        if (b != FORM_FEED && length < chunk.size())
            chunk[length++] = b;
        if (b == ' ' || b == 'm' || file.eof() || file.next_is_cr())
            return length;
    }
}

void render_text_file(AnsiState& ansi, TextFile& file)
{
    ansi.attribute = 0x07;
    ansi.max_row = 0;
    ansi_set_cursor(ansi, 1, 1);
    std::array<uint8_t, TEXT_VIEW_CHUNK_BYTES> chunk;
    while (!file.eof() && ansi.max_row < TEXT_VIEW_MAX_ROWS) {
        const size_t length = read_text_chunk(file, chunk);
        ansi_write(ansi, std::span<const uint8_t>(chunk.data(), length));
        if (file.next_is_cr()) {
            file.skip_line_end();
            ++ansi.row;
            ansi.column = 1;
        }
    }
}

int scroll_percent(int32_t position, int32_t range)
{
    const double percent = std::round(static_cast<double>(position) / range * 100.0);
    return percent > 100.0 ? 100 : static_cast<int>(percent);
}

void put_status_text(std::span<uint8_t> screen, int column, int row, uint8_t attribute,
                     std::string_view text)
{
    long offset = (static_cast<long>(row) - 1) * ANSI_ROW_BYTES + (static_cast<long>(column) - 1) * 2;
    for (char c : text) {
        if (offset >= 0 && static_cast<size_t>(offset) + 2 <= screen.size()) {
            screen[static_cast<size_t>(offset)] = static_cast<uint8_t>(c);
            screen[static_cast<size_t>(offset) + 1] = attribute;
        }
        offset += 2;
    }
}

void draw_status_bar(std::span<uint8_t> screen, int percent)
{
    put_status_text(screen, 1, 1, STATUS_ATTR, STATUS_TEMPLATE);
    const char mark = static_cast<char>(GAUGE_MARK);
    put_status_text(screen, percent / 2 + GAUGE_FIRST_COLUMN, 1, STATUS_ATTR, {&mark, 1});
    put_status_text(screen, PERCENT_COLUMN, 1, STATUS_ATTR, int_to_text(static_cast<int16_t>(percent)));
}

void make_room_for_status_bar(std::span<uint8_t> screen)
{
    constexpr size_t ROW = ANSI_ROW_BYTES;
    constexpr size_t ROWS_BYTES = TEXT_VIEW_MAX_ROWS * ROW;
    if (screen.size() < ROWS_BYTES)
        return;
    if (std::all_of(screen.begin(), screen.begin() + ROW, [](uint8_t b) { return b == 0; }))
        return;
    std::memmove(screen.data() + ROW, screen.data(), ROWS_BYTES - ROW);
    std::memset(screen.data(), 0, ROW);
}

void browse_step(ScrollMotion& m, uint8_t key, uint8_t extended_key, int32_t end)
{
    if (key == KEY_ENTER || key == KEY_SPACE)
        m.speed = 0;
    switch (extended_key) {
    case SCAN_HOME:
        m.speed = 0;
        m.position = 0;
        break;
    case SCAN_END:
        m.speed = 0;
        m.position = end;
        break;
    case SCAN_UP:
        m.speed = add_speed(m.speed, -3);
        break;
    case SCAN_PGUP:
        m.speed = add_speed(m.speed, m.position > PGUP_FAST_ABOVE ? -16 : -6);
        break;
    case SCAN_DOWN:
        m.speed = add_speed(m.speed, 3);
        break;
    case SCAN_PGDN:
        m.speed = add_speed(m.speed, end - m.position > PGDN_FAST_ABOVE ? 16 : 6);
        break;
    default:
        break;
    }
    m.position += m.speed;
    if (++m.frame_count == 3) {
        m.frame_count = 0;
        if (m.speed > 0)
            --m.speed;
        else if (m.speed < 0)
            ++m.speed;
    }
    if (m.position > end) {
        m.position = end;
        m.speed = static_cast<int8_t>(-(m.speed / 2));
    }
    if (m.position < 0) {
        m.position = 0;
        m.speed = static_cast<int8_t>(-(m.speed / 2));
    }
}

}  // namespace qm
