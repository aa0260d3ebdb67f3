// Bits of a byte span, least significant bit first, as every PKZIP method before deflate packs
// them. A read past the end gives zero bits and is remembered, so a decoder checks once per
// symbol instead of before every field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    // The next `count` bits (0 to 24), the first bit read in bit 0.
    uint32_t bits(int count)
    {
        if (m_held < count)
            refill();
        const uint32_t value = static_cast<uint32_t>(m_buffer) & ((1u << count) - 1);
        m_buffer >>= count;
        m_held -= count;
        return value;
    }
    uint32_t bit() { return bits(1); }

    // The next `count` bits without taking them; skip() takes them.
    uint32_t peek(int count)
    {
        if (m_held < count)
            refill();
        return static_cast<uint32_t>(m_buffer) & ((1u << count) - 1);
    }
    void skip(int count)
    {
        m_buffer >>= count;
        m_held -= count;
    }

    // Whether more bits were taken than the span holds.
    bool overrun() const { return m_next * 8 - static_cast<size_t>(m_held) > m_bytes.size() * 8; }

private:
    void refill()
    {
        while (m_held <= 56) {
            const uint64_t byte = m_next < m_bytes.size() ? m_bytes[m_next] : 0;
            ++m_next;
            m_buffer |= byte << m_held;
            m_held += 8;
        }
    }

    std::span<const uint8_t> m_bytes;
    size_t m_next = 0;
    uint64_t m_buffer = 0;
    int m_held = 0;
};

}  // namespace pc
