// Reducing is two stages, undone here in one pass.
//
// The outer stage: the stream starts with a follower set for every byte value, 255 first and
// 0 last, each a 6-bit count (at most 32) and that many 8-bit bytes. Then, with the previous
// byte of this stage as context (0 at the start): when its set is empty, the next byte is 8
// bits; otherwise a 1 bit says 8 literal bits follow, and a 0 bit says an index into the set
// follows, in the fewest bits that hold the set's largest index (one bit for a set of one).
//
// The inner stage is the byte stream that gives: 90h (DLE) escapes a repeat. DLE 00 is a
// plain 90h; DLE V starts a repeat whose length is the low 8-F bits of V (F the factor),
// plus the next byte when those bits are all ones, plus 3; its distance is the high F bits of
// V times 256, plus the next byte, plus 1. Bytes before the start of the output read as zeros.
#include "pc/dos/pack/unreduce.h"

#include <array>

#include "pc/dos/pack/bit_reader.h"

namespace pc {

namespace {

constexpr int FOLLOWER_COUNT_BITS = 6;
constexpr int MAX_FOLLOWERS = 32;
constexpr uint8_t DLE = 0x90;
constexpr int MIN_REPEAT = 3;

struct FollowerSet {
    uint8_t count = 0;
    uint8_t index_bits = 0;
    std::array<uint8_t, MAX_FOLLOWERS> bytes {};
};

uint8_t index_bits(int count)
{
    uint8_t bits = 1;
    while ((1 << bits) < count)
        ++bits;
    return bits;
}

enum class Stage : uint8_t { PLAIN, AFTER_DLE, LENGTH_BYTE, DISTANCE_BYTE };

}  // namespace

UnpackError unreduce(std::span<const uint8_t> packed, int factor, std::span<uint8_t> out)
{
    if (factor < MIN_REDUCE_FACTOR || factor > MAX_REDUCE_FACTOR)
        return UnpackError::UNSUPPORTED;
    BitReader in(packed);
    std::array<FollowerSet, 256> sets;
    for (int j = 255; j >= 0; --j) {
        FollowerSet& set = sets[j];
        set.count = static_cast<uint8_t>(in.bits(FOLLOWER_COUNT_BITS));
        if (set.count > MAX_FOLLOWERS)
            return UnpackError::CORRUPT;
        set.index_bits = index_bits(set.count);
        for (int i = 0; i < set.count; ++i)
            set.bytes[i] = static_cast<uint8_t>(in.bits(8));
    }
    if (in.overrun())
        return UnpackError::TRUNCATED;

    const uint32_t length_mask = 0xffu >> factor;
    size_t written = 0;
    uint8_t last = 0;
    Stage stage = Stage::PLAIN;
    uint32_t v = 0;
    size_t length = 0;
    while (written < out.size()) {
        const FollowerSet& set = sets[last];
        uint8_t c;
        if (set.count == 0 || in.bit()) {
            c = static_cast<uint8_t>(in.bits(8));
        } else {
            const uint32_t i = in.bits(set.index_bits);
            if (i >= set.count)
                return UnpackError::CORRUPT;
            c = set.bytes[i];
        }
        if (in.overrun())
            return UnpackError::TRUNCATED;
        last = c;

        switch (stage) {
        case Stage::PLAIN:
            if (c == DLE)
                stage = Stage::AFTER_DLE;
            else
                out[written++] = c;
            break;
        case Stage::AFTER_DLE:
            if (c == 0) {
                out[written++] = DLE;
                stage = Stage::PLAIN;
                break;
            }
            v = c;
            length = v & length_mask;
            stage = length == length_mask ? Stage::LENGTH_BYTE : Stage::DISTANCE_BYTE;
            break;
        case Stage::LENGTH_BYTE:
            length += c;
            stage = Stage::DISTANCE_BYTE;
            break;
        case Stage::DISTANCE_BYTE: {
            const size_t distance = (v >> (8 - factor)) * 256 + c + 1;
            for (size_t n = length + MIN_REPEAT; n > 0 && written < out.size(); --n, ++written)
                out[written] = written >= distance ? out[written - distance] : 0;
            stage = Stage::PLAIN;
            break;
        }
        }
    }
    return UnpackError::NONE;
}

}  // namespace pc
