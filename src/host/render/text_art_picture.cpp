#include "host/render/text_art_picture.h"

#include <algorithm>
#include <cstring>

#include "host/render/render_host.h"
#include "pc/machine.h"
#include "shell/program.h"
#include "textart/text_art_decode.h"
#include "textart/text_art_view.h"

namespace host {

namespace {
constexpr int SCREEN_COLUMNS = 80;
}  // namespace

bool text_art_picture(qm::Program& program, const std::string& dos_path, qm::TextArtFormat format, pc::Frame& out,
                      std::string& reason)
{
    pc::Machine& machine = program.machine;
    auto bytes = qm::read_text_art_file(machine.dos(), dos_path);
    qm::TextArtResult result;
    if (!bytes)
        result.error = qm::TextArtError::unreadable;
    else
        result = qm::decode_text_art(format, *bytes);
    if (!result.ok()) {
        reason = std::string(qm::text_art_error_text(result.error));
        return false;
    }
    const qm::TextArtScreen& screen = result.screen;
    if (screen.width == 0 || screen.height == 0) {
        reason = "the picture holds no cells";
        return false;
    }
    // The picture's font sets the rows' height, and how many rows a screen shows: each
    // screen is drawn from its top, picture rows on every row (no status bar here).
    const qm::TextArtLayout layout = qm::set_up_text_art_mode(program, screen, qm::text_art_layout(screen.width));
    const int step = std::max(1, std::min(layout.view_rows, layout.window_rows));
    const int row_px = layout.cell_height;
    // Columns past the widest row the offset register reaches are not shown by the viewer
    // either.
    const int columns = std::min(screen.width, layout.stride);
    pc::Frame page;
    int window_base = -1;
    for (int top = 0; top < screen.height; top += step) {
        if (window_base < 0 || top + step > window_base + layout.window_rows) {
            window_base = top;
            qm::load_text_art_window(machine.vga(), screen, layout, window_base);
        }
        for (int first_column = 0; first_column < columns; first_column += SCREEN_COLUMNS) {
            // The last stretch is shown from where a whole screen still fits in the row.
            const int left = std::min(first_column, layout.stride - SCREEN_COLUMNS);
            qm::set_text_art_start(machine, static_cast<uint16_t>((top - window_base + 1) * layout.stride + left));
            pc::render_frame(machine.vga(), STILL_FRAME_NUMBER, page);
            const int cell_px = page.width / SCREEN_COLUMNS;
            if (out.pixels.empty()) {
                out.width = columns * cell_px;
                out.height = screen.height * row_px;
                out.dac = page.dac;
                out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
            }
            const int shown_columns = std::min(SCREEN_COLUMNS, columns - first_column);
            const int shown_lines = std::min(step, screen.height - top) * row_px;
            if (shown_lines > page.height) {
                reason = "the screen shows fewer rows than its font gives";
                return false;
            }
            for (int y = 0; y < shown_lines; ++y) {
                const uint8_t* src = &page.pixels[static_cast<size_t>(y) * static_cast<size_t>(page.width) +
                                                  static_cast<size_t>((first_column - left) * cell_px)];
                uint8_t* dst = &out.pixels[static_cast<size_t>(top * row_px + y) * static_cast<size_t>(out.width) +
                                           static_cast<size_t>(first_column * cell_px)];
                std::memcpy(dst, src, static_cast<size_t>(shown_columns * cell_px));
            }
        }
    }
    return true;
}

}  // namespace host
