// Imploding's stream. First the trees, byte-aligned: with a literal tree it comes first (256
// codes), then the length tree and the distance tree (64 codes each). A tree is a byte giving
// the number of bytes that follow, less one; each following byte gives a run of codes of one
// bit length: high nibble the count less one, low nibble the length less one.
//
// A tree's codes follow from its lengths alone: sort the values by length, ties in value
// order; walk them from the last (longest) to the first, giving each the next code, where the
// code starts at zero and grows by one unit of the current length, left-aligned in 16 bits.
// The stream holds each code's bits most significant first, read least significant bit first
// from the bytes. So the longest codes are the numerically lowest, and decoding by length
// checks, for each length, whether the bits so far fall in that length's run of codes.
//
// Then the data: a 1 bit and a literal (through the literal tree, or 8 plain bits without
// one), or a 0 bit and a repeat: the distance's low 6 bits (7 with the 8 KB window), its high
// 6 bits through the distance tree, the length through the length tree plus the least match
// (3 with a literal tree, 2 without), plus 8 more bits when the tree gave its top value 63.
// The repeat copies from distance + 1 bytes back; bytes before the start read as zeros.
#include "pc/dos/pack/explode.h"

#include <algorithm>
#include <array>

#include "pc/dos/pack/bit_reader.h"

namespace pc {

namespace {

constexpr int MAX_CODE_BITS = 16;
constexpr int LITERAL_CODES = 256;
constexpr int LENGTH_CODES = 64;
constexpr int DISTANCE_CODES = 64;
constexpr uint32_t TOP_LENGTH = 63;
// A 9-bit table resolves the codes of up to 9 bits in one look; longer codes walk on from
// there bit by bit.
constexpr int FAST_BITS = 9;

class ShannonFanoTree {
public:
    // Reads the tree of `codes` values at `pos` in `bytes`, moving `pos` past it. False when
    // the tree is cut short, describes another number of codes, or holds more codes of some
    // lengths than the bits can tell apart.
    bool read(std::span<const uint8_t> bytes, size_t& pos, int codes)
    {
        if (pos >= bytes.size())
            return false;
        const int runs = bytes[pos++] + 1;
        std::array<uint8_t, LITERAL_CODES> lengths {};
        int n = 0;
        for (int r = 0; r < runs; ++r) {
            if (pos >= bytes.size())
                return false;
            const uint8_t b = bytes[pos++];
            const int count = (b >> 4) + 1;
            const int length = (b & 0x0f) + 1;
            if (n + count > codes)
                return false;
            std::fill_n(lengths.begin() + n, count, static_cast<uint8_t>(length));
            n += count;
        }
        return n == codes && build(std::span(lengths).first(codes));
    }

    // The next value from `in`; -1 for bits that are no code of this tree.
    int decode(BitReader& in) const
    {
        const uint32_t peek = in.peek(FAST_BITS);
        const FastEntry e = m_fast[peek];
        if (e.length != 0) {
            in.skip(e.length);
            return e.value;
        }
        uint32_t code = 0;
        for (int length = 1; length <= MAX_CODE_BITS; ++length) {
            code = code << 1 | in.bit();
            if (const int value = lookup(code, length); value >= 0)
                return value;
        }
        return -1;
    }

private:
    struct FastEntry {
        uint8_t value = 0;
        uint8_t length = 0;  // 0: longer than FAST_BITS, or no code
    };

    bool build(std::span<const uint8_t> lengths)
    {
        m_count.fill(0);
        for (const uint8_t l : lengths)
            ++m_count[l];
        // The values sorted by length, ties by value.
        std::array<int, MAX_CODE_BITS + 2> next {};
        for (int l = 1; l <= MAX_CODE_BITS; ++l)
            next[l + 1] = next[l] + m_count[l];
        m_first_index = next;
        for (size_t v = 0; v < lengths.size(); ++v)
            m_sorted[next[lengths[v]]++] = static_cast<uint8_t>(v);
        // Left-aligned first code of each length, the longest starting at zero.
        uint32_t code = 0;
        for (int l = MAX_CODE_BITS; l >= 1; --l) {
            m_first_code[l] = code;
            code += static_cast<uint32_t>(m_count[l]) << (MAX_CODE_BITS - l);
        }
        if (code > (1u << MAX_CODE_BITS))
            return false;
        fill_fast_table();
        return true;
    }

    int lookup(uint32_t code, int length) const
    {
        const uint32_t unit = 1u << (MAX_CODE_BITS - length);
        const uint32_t aligned = code * unit;
        if (m_count[length] == 0 || aligned < m_first_code[length])
            return -1;
        const uint32_t k = (aligned - m_first_code[length]) / unit;
        if (k >= m_count[length])
            return -1;
        // The run's codes were given from its last value backwards.
        return m_sorted[m_first_index[length] + m_count[length] - 1 - k];
    }

    void fill_fast_table()
    {
        for (uint32_t peek = 0; peek < (1u << FAST_BITS); ++peek) {
            m_fast[peek] = FastEntry{};
            uint32_t code = 0;
            for (int length = 1; length <= FAST_BITS; ++length) {
                code = code << 1 | (peek >> (length - 1) & 1);
                if (const int value = lookup(code, length); value >= 0) {
                    m_fast[peek] = {static_cast<uint8_t>(value), static_cast<uint8_t>(length)};
                    break;
                }
            }
        }
    }

    std::array<uint16_t, MAX_CODE_BITS + 1> m_count {};
    std::array<int, MAX_CODE_BITS + 2> m_first_index {};
    std::array<uint32_t, MAX_CODE_BITS + 1> m_first_code {};
    std::array<uint8_t, LITERAL_CODES> m_sorted {};
    std::array<FastEntry, 1u << FAST_BITS> m_fast {};
};

}  // namespace

UnpackError explode(std::span<const uint8_t> packed, ImplodeOptions options, std::span<uint8_t> out)
{
    size_t pos = 0;
    ShannonFanoTree literals, lengths, distances;
    if ((options.literal_tree && !literals.read(packed, pos, LITERAL_CODES)) ||
        !lengths.read(packed, pos, LENGTH_CODES) || !distances.read(packed, pos, DISTANCE_CODES))
        return pos >= packed.size() ? UnpackError::TRUNCATED : UnpackError::CORRUPT;

    BitReader in(packed.subspan(pos));
    const int low_distance_bits = options.window_8k ? 7 : 6;
    const size_t min_match = options.literal_tree ? 3 : 2;
    size_t written = 0;
    while (written < out.size()) {
        if (in.bit()) {
            const int c = options.literal_tree ? literals.decode(in) : static_cast<int>(in.bits(8));
            if (c < 0)
                return UnpackError::CORRUPT;
            if (in.overrun())
                return UnpackError::TRUNCATED;
            out[written++] = static_cast<uint8_t>(c);
            continue;
        }
        const uint32_t low = in.bits(low_distance_bits);
        const int high = distances.decode(in);
        const int length_code = lengths.decode(in);
        if (high < 0 || length_code < 0)
            return UnpackError::CORRUPT;
        size_t length = static_cast<size_t>(length_code) + min_match;
        if (static_cast<uint32_t>(length_code) == TOP_LENGTH)
            length += in.bits(8);
        if (in.overrun())
            return UnpackError::TRUNCATED;
        const size_t distance = (static_cast<size_t>(high) << low_distance_bits | low) + 1;
        for (; length > 0 && written < out.size(); --length, ++written)
            out[written] = written >= distance ? out[written - distance] : 0;
    }
    return UnpackError::NONE;
}

}  // namespace pc
