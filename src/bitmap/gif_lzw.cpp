#include "bitmap/gif_lzw.h"

#include <algorithm>

namespace qm {

namespace {

// The largest minimum code size that still fits the table: with 12 its clear code would be
// 4096, outside it, and codes would be 13 bits wide.
constexpr int MAX_MIN_CODE_SIZE = 11;
// Sizes a well-formed image uses; others are reported but decoded as far as they go.
constexpr int MIN_USUAL_CODE_SIZE = 2;
constexpr int MAX_USUAL_CODE_SIZE = 9;
constexpr size_t SUB_BLOCK_BYTES = 255;

constexpr std::array<uint8_t, 4> PASS_START = {0, 4, 2, 1};
constexpr std::array<uint8_t, 4> PASS_STEP = {8, 8, 4, 2};
constexpr uint8_t PASS_DONE = 4;

// Takes codes least significant bit first out of the data sub-blocks.
class CodeReader {
public:
    CodeReader(ByteFeed& feed, uint8_t& result) : m_feed(feed), m_result(result) {}

    // The next code of `width` bits, or -1 when the file ends first.
    int read(int width)
    {
        if (m_bits_left == 0) {
            if (!take_byte())
                return -1;
            m_bits_left = 8;
        }
        uint32_t bits = m_byte >> (8 - m_bits_left);
        int gathered = m_bits_left;
        while (gathered < width) {
            if (!take_byte())
                return -1;
            bits |= static_cast<uint32_t>(m_byte) << gathered;
            gathered += 8;
        }
        m_bits_left = gathered - width;
        return static_cast<int>(bits & ((1u << width) - 1));
    }

private:
    bool take_byte()
    {
        while (m_pos == m_length) {
            int length = m_feed.next();
            if (length < 0)
                return false;
            if (length == 0) {
                // A block terminator where code data should be. It brings no bytes: the
                // following bytes of the file are read as further sub-blocks, so nothing stale
                // or out of the buffer ever stands in for the missing codes.
                m_result = gif_result::EMPTY_SUB_BLOCK;
                continue;
            }
            m_length = m_feed.read(std::span<uint8_t>(m_block.data(), static_cast<size_t>(length)));
            m_pos = 0;
            if (m_length == 0)
                return false;
        }
        m_byte = m_block[m_pos++];
        return true;
    }

    ByteFeed& m_feed;
    uint8_t& m_result;
    std::array<uint8_t, SUB_BLOCK_BYTES> m_block{};
    size_t m_length = 0;
    size_t m_pos = 0;
    uint8_t m_byte = 0;
    int m_bits_left = 0;
};

// Collects pixels into rows and hands each full row on.
class RowBuilder {
public:
    RowBuilder(const LzwImage& image, const RowSink& sink)
        : m_image(image), m_sink(sink), m_kept(std::min<int>(image.width, GIF_ROW_BUFFER_PIXELS))
    {
    }

    // Pixels from the output stack, top first.
    void put_reversed(const uint8_t* stack, int count)
    {
        // An image 0 pixels wide never completes a row: its pixels go nowhere.
        if (m_image.width == 0)
            return;
        while (count > 0) {
            int room = m_image.width - m_pos;
            int n = std::min(count, room);
            int keep = std::clamp(m_kept - m_pos, 0, n);
            for (int i = 0; i < keep; ++i)
                m_row[static_cast<size_t>(m_pos + i)] = stack[count - 1 - i];
            m_pos += n;
            count -= n;
            if (m_pos == m_image.width) {
                m_sink(m_current_row, std::span<const uint8_t>(m_row.data(), static_cast<size_t>(m_kept)));
                m_current_row = next_image_row(m_current_row, m_image.height, m_image.interlaced, m_pass);
                m_pos = 0;
            }
        }
    }

private:
    const LzwImage& m_image;
    const RowSink& m_sink;
    int m_kept;
    std::array<uint8_t, GIF_ROW_BUFFER_PIXELS> m_row{};
    int m_pos = 0;
    uint16_t m_current_row = 0;
    uint8_t m_pass = 0;
};

}  // namespace

uint16_t next_image_row(uint16_t row, uint16_t height, bool interlaced, uint8_t& pass)
{
    if (!interlaced || pass >= PASS_DONE)
        return static_cast<uint16_t>(row + 1);
    int next = row + PASS_STEP[pass];
    while (next >= height) {
        if (pass == 3) {
            // No pass follows the fourth: rows go on by one from where the step left them.
            pass = PASS_DONE;
            break;
        }
        ++pass;
        next = PASS_START[pass];
    }
    return static_cast<uint16_t>(next);
}

uint8_t lzw_decode_image(LzwTables& tables, ByteFeed& feed, const LzwImage& image, const RowSink& sink)
{
    uint8_t result = gif_result::OK;
    const int min_size = feed.next();
    if (min_size < 0)
        return gif_result::UNEXPECTED_END;
    if (min_size < MIN_USUAL_CODE_SIZE || min_size > MAX_USUAL_CODE_SIZE)
        result = gif_result::BAD_CODE_SIZE;
    if (min_size > MAX_MIN_CODE_SIZE)
        return gif_result::BAD_CODE_SIZE;

    const int clear_code = 1 << min_size;
    const int end_code = clear_code + 1;
    const int highest_literal = clear_code - 1;
    // A stream need not begin with a clear code; start as one would leave the table, so that
    // nothing of an earlier picture's table enters this one.
    int code_width = min_size + 1;
    int next_free = end_code + 1;
    int code_limit = 1 << code_width;

    CodeReader reader(feed, result);
    RowBuilder rows(image, sink);
    auto& prefix = tables.prefix;
    auto& suffix = tables.suffix;
    auto& stack = tables.stack;

    int previous = 0;
    uint8_t previous_first = 0;  // the first character of the previous code's string

    // Pushes the string of `code` (last character first) and returns its length. The chain is
    // cut at the stack's size, whatever the table holds.
    auto unwind = [&](int code) {
        int top = 0;
        while (code > highest_literal && top < LZW_TABLE_SIZE - 1) {
            stack[static_cast<size_t>(top++)] = suffix[static_cast<size_t>(code)];
            code = prefix[static_cast<size_t>(code)];
        }
        stack[static_cast<size_t>(top++)] = static_cast<uint8_t>(code);
        return top;
    };
    auto add_entry = [&](uint8_t first) {
        if (next_free > code_limit || next_free >= LZW_TABLE_SIZE)
            return false;
        prefix[static_cast<size_t>(next_free)] = static_cast<uint16_t>(previous);
        suffix[static_cast<size_t>(next_free)] = first;
        ++next_free;
        return true;
    };
    auto widen = [&] {
        if (next_free < code_limit)
            return;
        if (code_width < LZW_MAX_CODE_WIDTH) {
            ++code_width;
            code_limit <<= 1;
        } else {
            result = gif_result::TABLE_FULL;
        }
    };

    int code = reader.read(code_width);
    for (;;) {
        if (code < 0)
            return gif_result::UNEXPECTED_END;
        if (code == end_code)
            break;
        int length;
        if (code == clear_code) {
            code_width = min_size + 1;
            next_free = end_code + 1;
            code_limit = 1 << code_width;
            do {
                code = reader.read(code_width);
            } while (code == clear_code);
            if (code < 0)
                return gif_result::UNEXPECTED_END;
            if (code == end_code) {
                result = gif_result::BAD_CODE;
                break;
            }
            if (code >= next_free)
                code = 0;
            previous = code;
            previous_first = static_cast<uint8_t>(code);
            stack[0] = previous_first;
            length = 1;
        } else if (code < next_free) {
            length = unwind(code);
            uint8_t first = stack[static_cast<size_t>(length - 1)];
            if (add_entry(first)) {
                previous = code;
                previous_first = first;
            }
            widen();
        } else {
            // A code past the next free one names no string yet: it is taken as the next free
            // code, the previous string followed by its own first character.
            if (code != next_free)
                result = gif_result::BAD_CODE;
            int added = next_free;
            if (add_entry(previous_first))
                previous = added;
            widen();
            length = unwind(previous);
        }
        rows.put_reversed(stack.data(), length);
        code = reader.read(code_width);
    }
    return result;
}

}  // namespace qm
