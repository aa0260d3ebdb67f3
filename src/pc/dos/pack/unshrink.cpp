// Shrinking's stream: codes packed least significant bit first, 9 bits wide at the start.
// Code 256 is a control code followed by one more code: 1 widens the codes by a bit (to 13 at
// most), 2 frees every string that no other string extends ("partial clearing"). Codes 0-255
// are the bytes themselves; 257-8191 are strings, each a known string plus one byte, placed in
// the lowest free code. A code that names the very string about to be made (the previous
// string plus its own first byte) is the usual LZW special case.
//
// Every string is a run of the output already written, so a code is kept as where its string
// first appeared and how long it is, and expanding it is one copy. That also keeps a string
// whose code a partial clearing has freed readable for the one step that still needs it.
#include "pc/dos/pack/unshrink.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "pc/dos/pack/bit_reader.h"

namespace pc {

namespace {

constexpr int FIRST_CODE_BITS = 9;
constexpr int MAX_CODE_BITS = 13;
constexpr int CODE_COUNT = 1 << MAX_CODE_BITS;
constexpr uint32_t CONTROL_CODE = 256;
constexpr uint32_t CONTROL_WIDEN = 1;
constexpr uint32_t CONTROL_PARTIAL_CLEAR = 2;
constexpr int FIRST_STRING_CODE = 257;
constexpr int NO_CODE = -1;

struct Code {
    uint32_t start = 0;   // where the string first appeared in the output
    uint32_t length = 0;  // 0: the code is free
    int parent = NO_CODE; // the code of the string this one extends
};

class Unshrinker {
public:
    explicit Unshrinker(std::span<uint8_t> out) : m_out(out), m_codes(CODE_COUNT) {}

    UnpackError run(BitReader& in)
    {
        int code_bits = FIRST_CODE_BITS;
        while (m_written < m_out.size()) {
            const uint32_t code = in.bits(code_bits);
            if (in.overrun())
                return UnpackError::TRUNCATED;
            if (code != CONTROL_CODE) {
                if (!expand(static_cast<int>(code)))
                    return UnpackError::CORRUPT;
                continue;
            }
            const uint32_t control = in.bits(code_bits);
            if (in.overrun())
                return UnpackError::TRUNCATED;
            if (control == CONTROL_WIDEN && code_bits < MAX_CODE_BITS)
                ++code_bits;
            else if (control == CONTROL_PARTIAL_CLEAR)
                partial_clear();
            else
                return UnpackError::CORRUPT;
        }
        return UnpackError::NONE;
    }

private:
    // Writes the string of `code` and makes the new string: the previous one plus this one's
    // first byte.
    bool expand(int code)
    {
        const size_t start = m_written;
        size_t length;
        if (code < 256) {
            m_out[m_written++] = static_cast<uint8_t>(code);
            length = 1;
        } else if (m_codes[code].length != 0) {
            const Code& c = m_codes[code];
            length = c.length;
            copy(c.start, length);
        } else if (code == m_free && m_previous != NO_CODE) {
            length = m_previous_length + 1;
            copy(m_previous_start, m_previous_length);
            if (m_written < m_out.size())
                m_out[m_written++] = m_out[m_previous_start];
        } else {
            return false;  // a free code that is not the next one to be made
        }
        if (m_previous != NO_CODE && m_free < CODE_COUNT) {
            m_codes[m_free] = {static_cast<uint32_t>(m_previous_start),
                               static_cast<uint32_t>(m_previous_length + 1), m_previous};
            find_free(m_free + 1);
        }
        m_previous = code;
        m_previous_start = start;
        m_previous_length = length;
        return true;
    }

    // Copies a string that lies wholly in the output written so far, as far as room remains.
    void copy(size_t from, size_t length)
    {
        const size_t n = std::min(length, m_out.size() - m_written);
        std::memcpy(m_out.data() + m_written, m_out.data() + from, n);
        m_written += n;
    }

    void find_free(int from)
    {
        m_free = from;
        while (m_free < CODE_COUNT && m_codes[m_free].length != 0)
            ++m_free;
    }

    void partial_clear()
    {
        std::vector<bool> extended(CODE_COUNT, false);
        for (int c = FIRST_STRING_CODE; c < CODE_COUNT; ++c)
            if (m_codes[c].length != 0 && m_codes[c].parent >= FIRST_STRING_CODE)
                extended[m_codes[c].parent] = true;
        for (int c = FIRST_STRING_CODE; c < CODE_COUNT; ++c)
            if (!extended[c])
                m_codes[c] = Code{};
        find_free(FIRST_STRING_CODE);
    }

    std::span<uint8_t> m_out;
    size_t m_written = 0;
    std::vector<Code> m_codes;
    int m_free = FIRST_STRING_CODE;
    int m_previous = NO_CODE;
    size_t m_previous_start = 0;
    size_t m_previous_length = 0;
};

}  // namespace

UnpackError unshrink(std::span<const uint8_t> packed, std::span<uint8_t> out)
{
    BitReader in(packed);
    return Unshrinker(out).run(in);
}

}  // namespace pc
