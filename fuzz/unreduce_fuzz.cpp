// A reduced stream: the first byte gives the factor (1-4), the next two the member's size (up
// to 64 KB), the rest is the packed data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/dos/pack/unreduce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int factor = data[0] % 4 + 1;
    std::vector<uint8_t> out(static_cast<size_t>(data[1] | data[2] << 8));
    pc::unreduce(std::span<const uint8_t>(data + 3, size - 3), factor, out);
    return 0;
}
