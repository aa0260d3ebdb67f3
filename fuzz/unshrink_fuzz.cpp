// A shrunk stream: the first two bytes give the member's size (up to 64 KB), the rest is the
// packed data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/dos/pack/unshrink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    std::vector<uint8_t> out(static_cast<size_t>(data[0] | data[1] << 8));
    pc::unshrink(std::span<const uint8_t>(data + 2, size - 2), out);
    return 0;
}
