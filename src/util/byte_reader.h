// Bounds-safe little-endian reads over a byte span: a read past the end gives 0 and marks the
// reader as overrun, so a decoder checks once instead of before every field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace util {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    uint8_t u8()
    {
        if (m_pos >= m_bytes.size()) {
            m_overrun = true;
            return 0;
        }
        return m_bytes[m_pos++];
    }
    uint16_t u16()
    {
        uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32()
    {
        uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    void skip(size_t count)
    {
        if (count > remaining()) {
            m_overrun = true;
            m_pos = m_bytes.size();
        } else {
            m_pos += count;
        }
    }
    void seek(size_t pos)
    {
        m_overrun = m_overrun || pos > m_bytes.size();
        m_pos = pos > m_bytes.size() ? m_bytes.size() : pos;
    }
    size_t position() const { return m_pos; }
    size_t remaining() const { return m_bytes.size() - m_pos; }
    bool overrun() const { return m_overrun; }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_overrun = false;
};

}  // namespace util
