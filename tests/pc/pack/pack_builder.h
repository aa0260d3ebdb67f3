// Packs for tests: a ZIP writer that takes each member's packed bytes as they are, and small
// packers for the methods no tool of today makes (reduce with every factor, implode with
// every window and tree count), so that those paths can be checked against an independent
// unpacker. The packers aim at valid streams, not small ones.
#pragma once
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qm::test {

struct PackMember {
    std::string name;
    uint16_t method = 0;
    uint16_t flags = 0;
    std::vector<uint8_t> packed;
    uint32_t size = 0;
    uint32_t crc = 0;
};

inline uint32_t crc_of(const std::vector<uint8_t>& bytes)
{
    return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

inline PackMember stored_member(const std::string& name, const std::vector<uint8_t>& bytes)
{
    return {name, 0, 0, bytes, static_cast<uint32_t>(bytes.size()), crc_of(bytes)};
}

class ByteWriter {
public:
    std::vector<uint8_t> bytes;
    void u16(uint32_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    void append(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
    void text(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
};

// Local headers with data, the central directory, the end record.
inline std::vector<uint8_t> make_pack(const std::vector<PackMember>& members)
{
    ByteWriter z;
    std::vector<uint32_t> offsets;
    for (const PackMember& m : members) {
        offsets.push_back(static_cast<uint32_t>(z.bytes.size()));
        z.u32(0x04034b50);
        z.u16(20);                  // version needed
        z.u16(m.flags);
        z.u16(m.method);
        z.u16(0x6000);              // 12:00
        z.u16(0x2d5a);              // 2002-10-26
        z.u32(m.crc);
        z.u32(static_cast<uint32_t>(m.packed.size()));
        z.u32(m.size);
        z.u16(static_cast<uint32_t>(m.name.size()));
        z.u16(0);                   // extra length
        z.text(m.name);
        z.append(m.packed);
    }
    const auto central = static_cast<uint32_t>(z.bytes.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const PackMember& m = members[i];
        z.u32(0x02014b50);
        z.u16(20);                  // made by: DOS
        z.u16(20);
        z.u16(m.flags);
        z.u16(m.method);
        z.u16(0x6000);
        z.u16(0x2d5a);
        z.u32(m.crc);
        z.u32(static_cast<uint32_t>(m.packed.size()));
        z.u32(m.size);
        z.u16(static_cast<uint32_t>(m.name.size()));
        z.u16(0);                   // extra
        z.u16(0);                   // comment
        z.u16(0);                   // disk
        z.u16(0);                   // internal attributes
        z.u32(0x20);                // external attributes: archive
        z.u32(offsets[i]);
        z.text(m.name);
    }
    const auto central_size = static_cast<uint32_t>(z.bytes.size()) - central;
    z.u32(0x06054b50);
    z.u16(0);
    z.u16(0);
    z.u16(static_cast<uint32_t>(members.size()));
    z.u16(static_cast<uint32_t>(members.size()));
    z.u32(central_size);
    z.u32(central);
    z.u16(0);
    return z.bytes;
}

// Bits least significant first, as the legacy methods read them.
class BitWriter {
public:
    void bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1);
    }
    // A code whose most significant bit goes first.
    void code_msb_first(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bit((code >> i) & 1);
    }
    void bit(uint32_t b)
    {
        if (m_used == 0)
            m_bytes.push_back(0);
        m_bytes.back() |= static_cast<uint8_t>(b << m_used);
        m_used = (m_used + 1) % 8;
    }
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
    int m_used = 0;
};

struct Match {
    size_t length = 0;
    size_t distance = 0;  // 1 = the byte before
};

inline Match longest_match(const std::vector<uint8_t>& data, size_t at, size_t window,
                           size_t max_length)
{
    Match best;
    for (size_t d = 1; d <= std::min(window, at); ++d) {
        size_t n = 0;
        while (n < max_length && at + n < data.size() && data[at + n] == data[at + n - d])
            ++n;
        if (n > best.length)
            best = {n, d};
    }
    return best;
}

// Reduce with `factor` 1-4: repeats found greedily, then the follower sets built from the
// escaped stream (up to 7 followers per byte, the most frequent first).
inline std::vector<uint8_t> reduce_pack(const std::vector<uint8_t>& data, int factor)
{
    const size_t length_mask = 0xffu >> factor;
    const size_t window = (size_t{1} << factor) * 256;
    std::vector<uint8_t> inner;
    for (size_t i = 0; i < data.size();) {
        const Match m = longest_match(data, i, window, 3 + length_mask + 255);
        const size_t high = m.length >= 3 ? (m.distance - 1) >> 8 : 0;
        const size_t low_length = std::min(m.length >= 3 ? m.length - 3 : 0, length_mask);
        // DLE 00 is a plain 90h, so a repeat whose code byte would be 0 is left as literals.
        if (m.length >= 3 && (high != 0 || low_length != 0)) {
            inner.push_back(0x90);
            inner.push_back(static_cast<uint8_t>(high << (8 - factor) | low_length));
            if (low_length == length_mask)
                inner.push_back(static_cast<uint8_t>(m.length - 3 - length_mask));
            inner.push_back(static_cast<uint8_t>((m.distance - 1) & 0xff));
            i += m.length;
            continue;
        }
        inner.push_back(data[i]);
        if (data[i] == 0x90)
            inner.push_back(0);
        ++i;
    }
    std::array<std::array<int, 256>, 256> counts {};
    uint8_t last = 0;
    for (uint8_t c : inner) {
        ++counts[last][c];
        last = c;
    }
    std::array<std::vector<uint8_t>, 256> sets;
    for (int j = 0; j < 256; ++j) {
        std::vector<int> order(256);
        for (int c = 0; c < 256; ++c)
            order[c] = c;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return counts[j][a] > counts[j][b]; });
        for (int k = 0; k < 7 && counts[j][order[k]] > 0; ++k)
            sets[j].push_back(static_cast<uint8_t>(order[k]));
    }
    BitWriter w;
    for (int j = 255; j >= 0; --j) {
        w.bits(static_cast<uint32_t>(sets[j].size()), 6);
        for (uint8_t c : sets[j])
            w.bits(c, 8);
    }
    last = 0;
    for (uint8_t c : inner) {
        const auto& set = sets[last];
        const auto found = std::find(set.begin(), set.end(), c);
        if (!set.empty()) {
            if (found == set.end()) {
                w.bit(1);
                w.bits(c, 8);
            } else {
                int index_bits = 1;
                while ((size_t{1} << index_bits) < set.size())
                    ++index_bits;
                w.bit(0);
                w.bits(static_cast<uint32_t>(found - set.begin()), index_bits);
            }
        } else {
            w.bits(c, 8);
        }
        last = c;
    }
    return w.take();
}

// A Shannon-Fano tree for the implode packer: the codes of `lengths` as the format assigns
// them (values sorted by length, ties by value, codes given from the last one backwards), and
// the tree's bytes.
struct ShannonFano {
    std::vector<uint8_t> lengths;
    std::vector<uint32_t> codes;

    explicit ShannonFano(std::vector<uint8_t> l) : lengths(std::move(l)), codes(lengths.size())
    {
        std::vector<size_t> order(lengths.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return lengths[a] < lengths[b]; });
        uint32_t code = 0, increment = 0;
        int last_length = 0;
        for (size_t k = order.size(); k-- > 0;) {
            code += increment;
            if (lengths[order[k]] != last_length) {
                last_length = lengths[order[k]];
                increment = 1u << (16 - last_length);
            }
            codes[order[k]] = code >> (16 - last_length);
        }
    }
    void write_tree(std::vector<uint8_t>& out) const
    {
        std::vector<uint8_t> runs;
        for (size_t i = 0; i < lengths.size();) {
            size_t n = 1;
            while (n < 16 && i + n < lengths.size() && lengths[i + n] == lengths[i])
                ++n;
            runs.push_back(static_cast<uint8_t>((n - 1) << 4 | (lengths[i] - 1)));
            i += n;
        }
        out.push_back(static_cast<uint8_t>(runs.size() - 1));
        out.insert(out.end(), runs.begin(), runs.end());
    }
    void write(BitWriter& w, size_t value) const { w.code_msb_first(codes[value], lengths[value]); }
};

// Trees of uneven lengths, so that the sort and the code order matter: in the length tree 5
// and 9 have 2 bits, 0 and 63 have 6, all others 7; in the literal tree ' ' and 'e' have 3
// bits, the first 130 other values 8, the rest 9; the distance tree is even, 6 bits.
inline std::vector<uint8_t> implode_pack(const std::vector<uint8_t>& data, bool window_8k,
                                         bool literal_tree)
{
    std::vector<uint8_t> length_lengths(64, 7);
    length_lengths[5] = length_lengths[9] = 2;
    length_lengths[0] = length_lengths[63] = 6;
    std::vector<uint8_t> literal_lengths(256, 9);
    literal_lengths[' '] = literal_lengths['e'] = 3;
    for (int v = 0, n = 0; v < 256 && n < 130; ++v)
        if (v != ' ' && v != 'e') {
            literal_lengths[v] = 8;
            ++n;
        }
    const ShannonFano literals(literal_lengths), lengths(length_lengths),
        distances(std::vector<uint8_t>(64, 6));

    std::vector<uint8_t> out;
    if (literal_tree)
        literals.write_tree(out);
    lengths.write_tree(out);
    distances.write_tree(out);
    const size_t min_match = literal_tree ? 3 : 2;
    const int low_bits = window_8k ? 7 : 6;
    const size_t window = window_8k ? 8192 : 4096;
    BitWriter w;
    for (size_t i = 0; i < data.size();) {
        const Match m = longest_match(data, i, window, min_match + 63 + 255);
        if (m.length >= min_match) {
            w.bit(0);
            const size_t d = m.distance - 1;
            w.bits(static_cast<uint32_t>(d & ((1u << low_bits) - 1)), low_bits);
            distances.write(w, d >> low_bits);
            const size_t l = m.length - min_match;
            lengths.write(w, std::min<size_t>(l, 63));
            if (l >= 63)
                w.bits(static_cast<uint32_t>(l - 63), 8);
            i += m.length;
            continue;
        }
        w.bit(1);
        if (literal_tree)
            literals.write(w, data[i]);
        else
            w.bits(data[i], 8);
        ++i;
    }
    const std::vector<uint8_t> stream = w.take();
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

}  // namespace qm::test
