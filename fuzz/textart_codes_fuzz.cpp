// PCBoard and Avatar codes: the first byte picks the format and the chunk size, so codes cut
// at every boundary are tried; then the whole file through the text viewer's renderer. The
// same bytes as an ANSI file with codes inside must translate alike in chunks and whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "textart/ansi_embedded_codes.h"
#include "textart/code_stream_decode.h"
#include "textart/code_translator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto format = (data[0] & 1) ? qm::TextArtFormat::avatar : qm::TextArtFormat::pcboard;
    const size_t chunk = 1 + (data[0] >> 1);
    std::span<const uint8_t> in(data + 1, size - 1);
    auto translator = qm::make_code_translator(format);
    std::vector<uint8_t> out;
    for (size_t at = 0; at < in.size(); at += chunk)
        translator->translate(in.subspan(at, std::min(chunk, in.size() - at)), out);
    translator->finish(out);
    qm::AnsiEmbeddedCodes whole, parts;
    std::vector<uint8_t> at_once, in_chunks;
    whole.translate(in, at_once);
    whole.finish(at_once);
    for (size_t at = 0; at < in.size(); at += chunk)
        parts.translate(in.subspan(at, std::min(chunk, in.size() - at)), in_chunks);
    parts.finish(in_chunks);
    if (at_once != in_chunks)
        std::abort();
    qm::TextArtResult r = qm::decode_code_stream(in, format);
    if (r.screen.cells.size() != static_cast<size_t>(r.screen.width * r.screen.height) * 2)
        std::abort();
    return 0;
}
