#include "pc/runtime/heap.h"

namespace pc {

namespace {
uint32_t round_up(uint32_t size)
{
    return (size + Heap::GRANULE - 1) / Heap::GRANULE * Heap::GRANULE;
}
}  // namespace

Heap::Heap(uint32_t size_bytes) : m_arena(size_bytes)
{
    if (!m_arena.empty())
        m_free[0] = static_cast<uint32_t>(m_arena.size());
}

uint8_t* Heap::try_allocate(uint32_t size)
{
    uint32_t need = round_up(size == 0 ? 1 : size);
    for (auto it = m_free.begin(); it != m_free.end(); ++it) {
        if (it->second < need)
            continue;
        uint32_t offset = it->first;
        uint32_t left = it->second - need;
        m_free.erase(it);
        if (left)
            m_free[offset + need] = left;
        return m_arena.data() + offset;
    }
    return nullptr;
}

void Heap::release(uint8_t* block, uint32_t size)
{
    if (!block)
        return;
    auto offset = static_cast<uint32_t>(block - m_arena.data());
    uint32_t length = round_up(size == 0 ? 1 : size);
    auto next = m_free.lower_bound(offset);
    if (next != m_free.end() && offset + length == next->first) {
        length += next->second;
        next = m_free.erase(next);
    }
    if (next != m_free.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == offset) {
            prev->second += length;
            return;
        }
    }
    m_free[offset] = length;
}

uint32_t Heap::max_avail() const
{
    uint32_t best = 0;
    for (const auto& [offset, size] : m_free)
        best = size > best ? size : best;
    return best;
}

uint32_t Heap::mem_avail() const
{
    uint32_t total = 0;
    for (const auto& [offset, size] : m_free)
        total += size;
    return total;
}

}  // namespace pc
