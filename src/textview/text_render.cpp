// The chunk reader: the file through the emulator in chunks of at most 255 bytes, stopping at
// the first chunk boundary at or past the virtual screen's last row.
#include <array>

#include "textview/text_file.h"
#include "textview/text_view.h"

namespace qm {
namespace {
constexpr uint8_t FORM_FEED = 12;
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

}  // namespace qm
