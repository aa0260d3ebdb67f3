// An XBIN file: header, palette, font and raw or compressed image data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "textart/xbin_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::TextArtResult r = qm::decode_xbin(std::span<const uint8_t>(data, size));
    const auto& s = r.screen;
    if (r.ok() && s.cells.size() != static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 2)
        std::abort();
    if (s.font && s.font->glyphs.size() != static_cast<size_t>(s.font->height * s.font->glyph_count))
        std::abort();
    return 0;
}
