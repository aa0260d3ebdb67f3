// Feeds arbitrary bytes to the ANSI emulator and to the viewer's chunked render, over a screen
// allocated to its exact 32 KB so that a write past its end is caught. The input is fed whole,
// as a file would be (seeds from real art stay real art); which path it takes and the cursor
// it starts from come from a hash of it, so every mutation may change them too. The viewer's
// one-pass reading must match the slow chunk-by-chunk one exactly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_hash.h"
#include "support/chunk_by_chunk.h"

#include "textview/ansi.h"
#include "textview/text_file.h"
#include "textview/text_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto screen = std::make_unique<uint8_t[]>(qm::ANSI_SCREEN_BYTES);
    qm::AnsiState ansi;
    ansi.screen = std::span<uint8_t>(screen.get(), qm::ANSI_SCREEN_BYTES);
    const std::span<const uint8_t> file(data, size);
    const uint32_t controls = qmfuzz::input_hash(file);
    if ((controls & 1) == 0) {
        // The emulator alone, from anywhere (the cursor is taken modulo 256 like the owner's);
        // from the corner half of the time, where a file starts.
        const bool corner = (controls & 2) != 0;
        qm::ansi_set_cursor(ansi, corner ? 1 : static_cast<uint8_t>(controls >> 8),
                            corner ? 1 : static_cast<uint8_t>(controls >> 16));
        qm::ansi_write(ansi, file);
        return 0;
    }
    // The viewer's one-pass reading, held against the same reading chunk by chunk: any
    // difference of screen or state is a fault. The row limit and the rows that count as the
    // screen are the viewer's, an early limit, or modern mode's tall ones.
    constexpr int ROW_LIMITS[] = {qm::TEXT_VIEW_MAX_ROWS, 3, 26, qm::TALL_VIEW_MAX_ROWS};
    const int max_rows = ROW_LIMITS[(controls >> 1) & 3];
    ansi.screen_rows = (controls & 8) ? 50 : qm::ANSI_SCREEN_ROWS;
    qm::TextFile text(qm::bytes_source(file));
    qm::render_text_file(ansi, text, max_rows);

    auto slow_screen = std::make_unique<uint8_t[]>(qm::ANSI_SCREEN_BYTES);
    qm::AnsiState slow;
    slow.screen = std::span<uint8_t>(slow_screen.get(), qm::ANSI_SCREEN_BYTES);
    slow.screen_rows = ansi.screen_rows;
    qm::TextFile slow_text(qm::bytes_source(file));
    qmtest::render_chunk_by_chunk(slow, slow_text, max_rows);
    const std::string diff = qmtest::ansi_state_differences(ansi, slow);
    if (!diff.empty() ||
        !std::equal(screen.get(), screen.get() + qm::ANSI_SCREEN_BYTES, slow_screen.get())) {
        std::fprintf(stderr, "one-pass and chunk-by-chunk readings differ: %s\n", diff.c_str());
        std::abort();
    }
    return 0;
}
