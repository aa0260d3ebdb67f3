// An imploded stream: the first byte's bits 1 and 2 are the member's flags (8 KB window,
// literal tree), the next two bytes its size (up to 64 KB), the rest the packed data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/dos/pack/explode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const pc::ImplodeOptions options{(data[0] & 2) != 0, (data[0] & 4) != 0};
    std::vector<uint8_t> out(static_cast<size_t>(data[1] | data[2] << 8));
    pc::explode(std::span<const uint8_t>(data + 3, size - 3), options, out);
    return 0;
}
