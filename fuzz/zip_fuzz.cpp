// A ZIP archive through the walk over its local headers and the listing of its directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "zip/zip_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::ZipMemorySource source(std::span<const uint8_t>(data, size));
    size_t lines = 0;
    qm::zip_listing(source, [&](std::string_view line) {
        if (line.empty())
            std::abort();
        ++lines;
    });
    return 0;
}
