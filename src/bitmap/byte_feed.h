// A forward-only byte stream for the decoders: bytes come from a span, and when that runs out
// from a refill callback (a file read in chunks), so a decoder is the same code over a buffer in
// a test and over a DOS file in the viewer. Past the end it gives -1, never a stale byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace qm {

class ByteFeed {
public:
    // Gives the next chunk of bytes; an empty span means the end of the data.
    using Refill = std::function<std::span<const uint8_t>()>;

    explicit ByteFeed(std::span<const uint8_t> bytes) : m_pos(bytes.data()), m_end(bytes.data() + bytes.size()) {}
    explicit ByteFeed(Refill refill) : m_refill(std::move(refill)) {}

    // The next byte (0-255), or -1 at the end.
    int next()
    {
        if (m_pos == m_end && !refill())
            return -1;
        return *m_pos++;
    }

    // Reads up to out.size() bytes; returns how many came (fewer only at the end).
    size_t read(std::span<uint8_t> out);

    // Total bytes handed out so far.
    size_t consumed() const { return m_consumed_before + static_cast<size_t>(m_pos - m_chunk); }

private:
    bool refill();

    Refill m_refill;
    const uint8_t* m_pos = nullptr;
    const uint8_t* m_end = nullptr;
    const uint8_t* m_chunk = m_pos;
    size_t m_consumed_before = 0;
};

}  // namespace qm
