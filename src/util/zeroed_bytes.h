// Byte buffers that start zeroed without writing the zeros. calloc takes large blocks fresh
// from the kernel, whose pages read as zero and cost nothing until first written, so a 2 MB
// video memory that a text screen never touches costs no page faults; a vector that zeroes
// its bytes itself touches every page (half the start-up time of a short render).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace util {

// An allocator whose blocks come zeroed from calloc, and whose value-initialising construct
// leaves that zero in place. Only for buffers sized once: a vector shrunk and grown again
// would keep its old bytes past the new end.
template <class T>
struct ZeroedAllocator {
    using value_type = T;

    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(size_t n)
    {
        void* p = std::calloc(n, sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }

    // Value-initialisation of a byte is the calloc'd zero already there.
    template <class U>
    void construct(U*) noexcept
    {
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept
    {
        return true;
    }
};

using ZeroedBytes = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

}  // namespace util
