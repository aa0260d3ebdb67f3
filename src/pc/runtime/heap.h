// The run time's heap: a fixed arena whose size the machine profile sets, first-fit in blocks
// of 8 bytes, so the largest free block behaves as on the real run time (fragmentation too).
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "util/zeroed_bytes.h"

namespace pc {

class Heap {
public:
    static constexpr uint32_t GRANULE = 8;

    explicit Heap(uint32_t size_bytes);

    // A block of `size` bytes, or nullptr when no free block is large enough (the caller
    // decides; the run time's New turns that into run-time error 203, see Runtime).
    uint8_t* try_allocate(uint32_t size);
    void release(uint8_t* block, uint32_t size);

    uint32_t max_avail() const;
    uint32_t mem_avail() const;

private:
    util::ZeroedBytes m_arena;  // zero until written, its pages untouched till then
    std::map<uint32_t, uint32_t> m_free;  // offset -> size, adjacent blocks merged
};

}  // namespace pc
