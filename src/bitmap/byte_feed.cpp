#include "bitmap/byte_feed.h"

#include <algorithm>
#include <cstring>

namespace qm {

bool ByteFeed::refill()
{
    if (!m_refill)
        return false;
    m_consumed_before += static_cast<size_t>(m_pos - m_chunk);
    std::span<const uint8_t> chunk = m_refill();
    m_pos = chunk.data();
    m_end = chunk.data() + chunk.size();
    m_chunk = m_pos;
    return !chunk.empty();
}

size_t ByteFeed::read(std::span<uint8_t> out)
{
    size_t done = 0;
    while (done < out.size()) {
        if (m_pos == m_end && !refill())
            break;
        size_t n = std::min(out.size() - done, static_cast<size_t>(m_end - m_pos));
        std::memcpy(out.data() + done, m_pos, n);
        m_pos += n;
        done += n;
    }
    return done;
}

}  // namespace qm
