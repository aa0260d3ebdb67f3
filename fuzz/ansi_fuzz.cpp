// Feeds arbitrary bytes to the ANSI emulator and to the viewer's chunked render, over a screen
// allocated to its exact 32 KB so that a write past its end is caught. The input is fed whole,
// as a file would be (seeds from real art stay real art); which path it takes and the cursor
// it starts from come from a hash of it, so every mutation may change them too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "textview/ansi.h"
#include "textview/text_file.h"
#include "textview/text_view.h"

namespace {

uint32_t fnv1a(const uint8_t* data, size_t size)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto screen = std::make_unique<uint8_t[]>(qm::ANSI_SCREEN_BYTES);
    qm::AnsiState ansi;
    ansi.screen = std::span<uint8_t>(screen.get(), qm::ANSI_SCREEN_BYTES);
    const std::span<const uint8_t> file(data, size);
    const uint32_t controls = fnv1a(data, size);
    if ((controls & 1) == 0) {
        // The emulator alone, from anywhere (the cursor is taken modulo 256 like the owner's);
        // from the corner half of the time, where a file starts.
        const bool corner = (controls & 2) != 0;
        qm::ansi_set_cursor(ansi, corner ? 1 : static_cast<uint8_t>(controls >> 8),
                            corner ? 1 : static_cast<uint8_t>(controls >> 16));
        qm::ansi_write(ansi, file);
        return 0;
    }
    qm::TextFile text(qm::bytes_source(file));
    qm::render_text_file(ansi, text);
    return 0;
}
