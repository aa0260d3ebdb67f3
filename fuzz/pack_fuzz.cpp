// A whole pack: the directory walk, then every member unpacked whose size is small enough
// for a fuzzing run (the size limit itself is a test's business).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pc/dos/pack/zip_directory.h"

namespace {
constexpr uint64_t FUZZ_MEMBER_BYTES = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const pc::MemoryPackSource source(std::span<const uint8_t>(data, size));
    pc::PackDirectory dir;
    if (!pc::read_pack_directory(source, dir))
        return 0;
    std::vector<uint8_t> out;
    for (const pc::PackEntry& e : dir.entries) {
        if (e.size > FUZZ_MEMBER_BYTES)
            continue;
        if (pc::unpack_entry(source, e, out) == pc::UnpackError::NONE && out.size() != e.size)
            std::abort();
    }
    return 0;
}
