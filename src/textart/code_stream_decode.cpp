#include "textart/code_stream_decode.h"

#include <algorithm>
#include <cstring>

#include "textart/code_translator.h"
#include "textview/ansi.h"
#include "textview/text_file.h"
#include "textview/text_view.h"

namespace qm {

TextArtResult decode_code_stream(std::span<const uint8_t> file, TextArtFormat format)
{
    TextArtResult result;
    auto translator = make_code_translator(format);
    if (!translator) {
        result.error = TextArtError::bad_signature;
        return result;
    }
    TextFile text(translated_source(bytes_source(file), std::move(translator)));

    std::vector<uint8_t> memory(ANSI_SCREEN_BYTES, 0);
    AnsiState ansi;
    ansi.screen = memory;
    render_text_file(ansi, text);

    const int rows = std::min<int>(ansi.max_row, TEXT_VIEW_MAX_ROWS);
    result.screen.width = ANSI_COLUMNS;
    result.screen.height = rows;
    result.screen.cells.assign(memory.begin(), memory.begin() + rows * ANSI_ROW_BYTES);
    return result;
}

}  // namespace qm
