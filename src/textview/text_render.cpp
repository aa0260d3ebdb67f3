// The chunk reader: the file through the emulator in chunks of at most 255 bytes, stopping at
// the first chunk boundary at or past the virtual screen's last row.
#include <algorithm>
#include <array>
#include <cstring>

#include "textview/text_file.h"
#include "textview/text_view.h"

namespace qm {
namespace {
constexpr uint8_t FORM_FEED = 12;
constexpr uint8_t CR = 13;
constexpr uint8_t CTRL_Z = 26;

// What a byte means to the chunk reader.
constexpr uint8_t ENDS_AFTER = 1;   // a blank or an "m" ends the chunk after itself
constexpr uint8_t ENDS_BEFORE = 2;  // a CR or a Ctrl-Z ends it before itself
constexpr uint8_t DROPPED = 4;      // a form feed is left out
constexpr std::array<uint8_t, 256> make_byte_classes()
{
    std::array<uint8_t, 256> c{};
    c[' '] = ENDS_AFTER;
    c['m'] = ENDS_AFTER;
    c[CR] = ENDS_BEFORE;
    c[CTRL_Z] = ENDS_BEFORE;
    c[FORM_FEED] = DROPPED;
    return c;
}
constexpr std::array<uint8_t, 256> BYTE_CLASS = make_byte_classes();
}  // namespace

size_t read_text_chunk(TextFile& file, std::span<uint8_t, TEXT_VIEW_CHUNK_BYTES> chunk)
{
    // As reading byte by byte would go (take a byte, keep it unless it is a form feed, stop
    // after a blank or an "m" or before a CR or the end), but over the reader's buffer: the
    // chunk's end is found first, then its bytes are copied in one go.
    size_t length = 0;
    for (;;) {
        const std::span<const uint8_t> bytes = file.buffered();
        if (bytes.empty() || bytes[0] == CTRL_Z)
            return length;  // only when called at the end: a chunk never starts there
        const size_t n = bytes.size();
        size_t end = 0;
        uint8_t seen = 0;
        bool stop = false;
        while (end < n) {
            const uint8_t here = BYTE_CLASS[bytes[end]];
            seen |= here;
            ++end;
            if ((here & ENDS_AFTER) || (end < n && (BYTE_CLASS[bytes[end]] & ENDS_BEFORE))) {
                stop = true;
                break;
            }
        }
        if (!(seen & DROPPED)) {
            const size_t kept = std::min(end, chunk.size() - length);
            std::memcpy(chunk.data() + length, bytes.data(), kept);
            length += kept;
        } else {
            for (size_t i = 0; i < end; ++i)
                if (bytes[i] != FORM_FEED && length < chunk.size())
                    chunk[length++] = bytes[i];
        }
        file.take(end);
        if (stop || file.eof() || file.next_is_cr())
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
