// A PCX file's header and run-length rows into the 64,000-byte picture.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bitmap/pcx_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::array<uint8_t, qm::PCX_PICTURE_BYTES> picture;
    std::span<const uint8_t> bytes(data, size);
    qm::PcxHeader header = qm::parse_pcx_header(bytes);
    qm::ByteFeed feed(bytes.subspan(std::min(size, qm::PCX_HEADER_BYTES)));
    if (qm::pcx_decode(feed, header, picture) > qm::PCX_PICTURE_BYTES)
        std::abort();
    return 0;
}
