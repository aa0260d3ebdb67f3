// Byte buffers that start zeroed without writing the zeros. Large blocks come fresh from the
// kernel, whose pages read as zero and cost nothing until first written, so a 2 MB video
// memory that a text screen never touches costs no page faults; a vector that zeroes its
// bytes itself touches every page (half the start-up time of a short render).
#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace util {

// An allocator whose blocks come zeroed, and whose value-initialising construct leaves that
// zero in place. Large blocks are mapped from the kernel each time: calloc would hand back the
// block the last machine freed (a batch of renders builds one machine a file) and clear it by
// hand, 2 MB a file. Only for buffers sized once: a vector shrunk and grown again would keep
// its old bytes past the new end.
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    static constexpr size_t MAPPED_BYTES = 64 * 1024;

    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        const size_t bytes = n * sizeof(T);
        if (bytes >= MAPPED_BYTES) {
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            return static_cast<T*>(p);
        }
        void* p = std::calloc(n, sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n * sizeof(T) >= MAPPED_BYTES)
            munmap(p, n * sizeof(T));
        else
            std::free(p);
    }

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
