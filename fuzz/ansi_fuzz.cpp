// Feeds arbitrary bytes to the ANSI emulator and to the viewer's chunked render, from a cursor
// the input chooses, over a screen allocated to its exact 32 KB so that a write past its end is
// caught.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "textview/ansi.h"
#include "textview/text_file.h"
#include "textview/text_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    auto screen = std::make_unique<uint8_t[]>(qm::ANSI_SCREEN_BYTES);
    qm::AnsiState ansi;
    ansi.screen = std::span<uint8_t>(screen.get(), qm::ANSI_SCREEN_BYTES);
    const bool chunked = data[0] & 1;
    qm::ansi_set_cursor(ansi, data[1], data[2]);
    const std::span<const uint8_t> rest(data + 3, size - 3);
    if (!chunked) {
        qm::ansi_write(ansi, rest);
        return 0;
    }
    size_t pos = 0;
    qm::TextFile file([&](std::span<uint8_t> buffer) {
        const size_t n = std::min(buffer.size(), rest.size() - pos);
        std::copy_n(rest.data() + pos, n, buffer.data());
        pos += n;
        return n;
    });
    qm::render_text_file(ansi, file);
    return 0;
}
