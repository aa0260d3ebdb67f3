// The chunk reader: the file through the emulator in chunks of at most 255 bytes, stopping at
// the first chunk boundary at or past the virtual screen's last row (204, or modern mode's
// tall limit).
#include <algorithm>
#include <array>
#include <cstring>

#include "textview/ansi_pen.h"
#include "textview/text_file.h"
#include "textview/text_view.h"

namespace qm {
namespace {
constexpr uint8_t LF = 10;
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

constexpr uint8_t ESC = 27;
constexpr std::array<bool, 256> make_param_chars()
{
    std::array<bool, 256> c{};
    for (int b = '0'; b <= '9'; ++b)
        c[static_cast<size_t>(b)] = true;
    c[';'] = true;
    return c;
}
constexpr std::array<bool, 256> PARAM_CHAR = make_param_chars();
constexpr std::array<bool, 256> make_letters()
{
    std::array<bool, 256> c{};
    for (int b = 'A'; b <= 'Z'; ++b)
        c[static_cast<size_t>(b)] = c[static_cast<size_t>(b - 'A' + 'a')] = true;
    return c;
}
constexpr std::array<bool, 256> LETTER = make_letters();

// What a byte is to a run of visible characters painted in one go: a character that the
// emulator paints in the ground state and that leaves the chunk going, one that it paints and
// that ends the chunk after itself (a blank or an "m"), or none (controls, ESC, CR, Ctrl-Z).
constexpr uint8_t RUN_PAINTS = 1;
constexpr uint8_t RUN_PAINTS_AND_ENDS = 2;
constexpr std::array<uint8_t, 256> make_run_classes()
{
    std::array<uint8_t, 256> c{};
    for (int b = CR + 1; b < 256; ++b)
        c[static_cast<size_t>(b)] =
            BYTE_CLASS[static_cast<size_t>(b)] & ENDS_AFTER ? RUN_PAINTS_AND_ENDS : RUN_PAINTS;
    c[ESC] = 0;
    c[CTRL_Z] = 0;
    return c;
}
constexpr std::array<uint8_t, 256> RUN_CLASS = make_run_classes();

// The chunk reader byte by byte, for a file whose LFs count as CR LF: the CRs it makes up are
// not in the buffer that the faster reader below looks through.
size_t read_chunk_bytewise(TextFile& file, std::span<uint8_t, TEXT_VIEW_CHUNK_BYTES> chunk)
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
}  // namespace

size_t read_text_chunk(TextFile& file, std::span<uint8_t, TEXT_VIEW_CHUNK_BYTES> chunk)
{
    if (file.lf_as_crlf())
        return read_chunk_bytewise(file, chunk);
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

namespace {

// Where the reader stands between two bytes.
enum class ReaderAt : uint8_t {
    chunk_start,  // the next byte starts a chunk, whatever it is
    in_chunk,     // a CR or Ctrl-Z next ends the chunk before itself
    chunk_end,    // a chunk has just ended after a blank or an "m"; a CR next is its line end
    line_end,     // a line end's CR was just taken; an LF right after it goes with it
};

// The reader's place between two calls of read_and_paint.
struct ReaderPlace {
    ReaderAt at = ReaderAt::chunk_start;
    size_t kept = 0;  // bytes of the current chunk fed to the emulator (at most 255)
    bool done = false;
};

// A run of visible characters from p[i] (one that RUN_CLASS paints), painted into the row's
// cells from `cell` on in `attribute`, up to `stop` (the row's or the buffer's end), the
// chunk's `left` bytes or the first byte of another kind; `i` and `left` move on past it. A
// blank or an "m" ends its chunk; the next one starts right after it, with 255 bytes again,
// unless a CR follows (the line end), the rows are full or the run stops there: then the run
// ends with that chunk (true), and the caller's chunk end sorts out what comes next.
[[gnu::always_inline]] inline bool paint_run(const uint8_t* p, size_t& i, size_t stop, size_t& left,
                                             bool rows_full, uint8_t* cell, uint8_t attribute)
{
    do {
        const uint8_t c = p[i];
        const uint8_t run = RUN_CLASS[c];
        if (run == 0)
            break;
        cell[0] = c;
        cell[1] = attribute;
        cell += 2;
        ++i;
        --left;
        if (run == RUN_PAINTS_AND_ENDS) {
            if (i < stop && p[i] != CR && !rows_full) {
                left = TEXT_VIEW_CHUNK_BYTES;
                continue;
            }
            return true;
        }
    } while (i < stop && left > 0);
    return false;
}

// The reader above with the emulator behind it, over `p[i, n)` of the file's buffer: the same
// chunks and line ends, each byte fed as soon as the reader takes it, the chunk ends found
// inline. It calls nothing, so the emulator's cursor (the pen) and the reader's place stay in
// registers. Returns where it stopped: at `n`, at the end (place.done), or past a byte that
// the emulator takes the slow way, left in `rare` for the caller (-1 when none).
[[gnu::noinline]] size_t read_and_paint(AnsiState& ansi, ReaderPlace& place, const uint8_t* p, size_t i, size_t n,
                                        int max_rows, int& rare)
{
    AnsiPen pen(ansi);
    ReaderAt at = place.at;
    size_t kept = place.kept;
    rare = -1;
    // A chunk has ended after a blank or an "m" at i - 1. When the next byte is at hand and no
    // CR (which would be the line end), the next chunk starts there unless the rows are full:
    // false then, the reading done.
    auto chunk_ended = [&] {
        kept = 0;
        at = ReaderAt::chunk_end;
        if (i < n && p[i] != CR) {
            if (pen.max_row() >= max_rows) {
                place.done = true;
                return false;
            }
            at = ReaderAt::chunk_start;
        }
        return true;
    };
    while (i < n) {
        const uint8_t b = p[i];
        if (RUN_CLASS[b] && at <= ReaderAt::in_chunk && pen.in_ground() &&
            kept < TEXT_VIEW_CHUNK_BYTES) {
            // A run of visible characters, painted straight into the cursor's row.
            const size_t room = pen.cells_left_in_row();
            if (room > 0) {
                const size_t start = i;
                size_t left = TEXT_VIEW_CHUNK_BYTES - kept;
                const bool rows_full = pen.max_row_after_paint() >= max_rows;
                const bool ended = paint_run(p, i, std::min(n, i + room), left, rows_full,
                                             pen.cursor_cell(), pen.attribute());
                pen.painted_run(i - start);
                if (ended) {
                    if (!chunk_ended())
                        return i;
                } else {
                    kept = TEXT_VIEW_CHUNK_BYTES - left;
                    at = ReaderAt::in_chunk;
                }
                continue;
            }
        }
        const uint8_t here = BYTE_CLASS[b];
        if (here == 0 && at <= ReaderAt::in_chunk) [[likely]] {
            if (b == ESC && pen.in_ground()) {
                // A whole sequence at once when it lies in the buffer, fits the chunk and ends
                // in a letter: ESC [, parameter characters, the letter (the rare step).
                size_t k = i + 2;
                if (k < n && p[i + 1] == '[') {
                    // The colour the parameters would give if the letter is an "m", worked out
                    // as they are scanned: each ';' ends a field, and the digits after the last
                    // one (or an empty text) make one more.
                    uint8_t colour = pen.attribute();
                    int field = 0;
                    while (k < n && PARAM_CHAR[p[k]]) {
                        const bool separator = p[k] == ';';
                        const uint8_t stepped = ansi_rendition_step(colour, field);
                        colour = separator ? stepped : colour;
                        field = separator ? 0 : std::min(field * 10 + (p[k] - '0'), 32767);
                        ++k;
                    }
                    const size_t length = k + 1 - i;
                    if (k < n && LETTER[p[k]] && kept + length <= TEXT_VIEW_CHUNK_BYTES) {
                        pen.begin_sequence(p + i + 2, k - i - 2);
                        const uint8_t letter = p[k];
                        i = k + 1;
                        if (letter == 'm') {
                            // The commonest sequence, the colour, at once; it ends the chunk.
                            if (p[k - 1] != ';')  // digits, or no parameters at all ('[')
                                colour = ansi_rendition_step(colour, field);
                            pen.end_rendition(colour);
                            if (!chunk_ended())
                                return i;
                            continue;
                        }
                        kept += length;
                        at = ReaderAt::in_chunk;
                        if (pen.end_cursor_move(letter))
                            continue;
                        rare = letter;
                        break;
                    }
                }
            }
            at = ReaderAt::in_chunk;
            ++i;
            if (kept < TEXT_VIEW_CHUNK_BYTES) {
                ++kept;
                if (!pen.feed_common(b)) {
                    rare = b;
                    break;
                }
            }
            continue;
        }
        switch (at) {
        case ReaderAt::line_end:
            if (b == LF)
                ++i;
            at = ReaderAt::chunk_start;
            continue;
        case ReaderAt::chunk_end:
            if (b == CR)
                break;  // the line end, below
            if (pen.max_row() >= max_rows) {
                place.done = true;
                return i;
            }
            at = ReaderAt::chunk_start;
            continue;
        case ReaderAt::in_chunk:
            if (b == CR)
                break;
            [[fallthrough]];
        case ReaderAt::chunk_start:
            if (b == CTRL_Z) {
                place.done = true;
                return i;
            }
            ++i;
            at = (here & ENDS_AFTER) ? ReaderAt::chunk_end : ReaderAt::in_chunk;
            if (!(here & DROPPED) && kept < TEXT_VIEW_CHUNK_BYTES) {
                ++kept;
                if (!pen.feed_common(b))
                    rare = b;
            }
            if (rare >= 0) {
                if (at == ReaderAt::chunk_end)
                    kept = 0;
                break;
            }
            if (at == ReaderAt::chunk_end && !chunk_ended())
                return i;
            continue;
        }
        if (rare >= 0)
            break;
        // A CR that ends a chunk: the line end moves the emulator to the next row's start.
        ++i;
        pen.next_line();
        if (pen.max_row() >= max_rows) {
            place.done = true;
            return i;
        }
        at = ReaderAt::line_end;
        kept = 0;
    }
    place.at = at;
    place.kept = kept;
    return i;
}

// The whole file through read_and_paint, a buffer at a time, for a file read as it is (no
// made-up CRs).
void render_buffered(AnsiState& ansi, TextFile& file, int max_rows)
{
    if (ansi.max_row >= max_rows)
        return;
    ReaderPlace place;
    for (;;) {
        const std::span<const uint8_t> bytes = file.buffered();
        const size_t n = bytes.size();
        if (n == 0)
            return;
        size_t i = 0;
        while (i < n) {
            int rare = -1;
            i = read_and_paint(ansi, place, bytes.data(), i, n, max_rows, rare);
            if (place.done)
                return;
            if (rare >= 0)
                ansi_feed_rare(ansi, static_cast<uint8_t>(rare));
        }
        file.take(n);
    }
}

}  // namespace

void render_text_file(AnsiState& ansi, TextFile& file, int max_rows)
{
    ansi.attribute = 0x07;
    ansi.max_row = 0;
    ansi_set_cursor(ansi, 1, 1);
    if (!file.lf_as_crlf()) {
        render_buffered(ansi, file, max_rows);
        return;
    }
    std::array<uint8_t, TEXT_VIEW_CHUNK_BYTES> chunk;
    while (!file.eof() && ansi.max_row < max_rows) {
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
