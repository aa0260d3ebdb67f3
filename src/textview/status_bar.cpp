// The status bar on text-memory row 1 with its gauge, and the room made for it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/console.h"
#include "textview/text_view.h"

namespace qm {
namespace {
constexpr uint8_t GAUGE_MARK = 0xfe;
constexpr int GAUGE_FIRST_COLUMN = 23;
constexpr int PERCENT_COLUMN = 76;
}  // namespace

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

void make_room_for_status_bar(std::span<uint8_t> screen, int rows)
{
    constexpr size_t ROW = ANSI_ROW_BYTES;
    const size_t ROWS_BYTES = static_cast<size_t>(rows) * ROW;
    if (screen.size() < ROWS_BYTES)
        return;
    if (std::all_of(screen.begin(), screen.begin() + ROW, [](uint8_t b) { return b == 0; }))
        return;
    std::memmove(screen.data() + ROW, screen.data(), ROWS_BYTES - ROW);
    std::memset(screen.data(), 0, ROW);
}

}  // namespace qm
