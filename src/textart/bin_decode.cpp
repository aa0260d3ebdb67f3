#include "textart/bin_decode.h"

#include "textart/sauce_record.h"

namespace qm {
namespace {

int bin_columns(const std::optional<SauceRecord>& sauce)
{
    if (!sauce)
        return BIN_DEFAULT_COLUMNS;
    if (sauce->data_type == SAUCE_DATA_BINARY_TEXT && sauce->file_type > 0)
        return sauce->file_type * 2;
    if (sauce->data_type == SAUCE_DATA_CHARACTER && sauce->tinfo1 > 0)
        return sauce->tinfo1;
    return BIN_DEFAULT_COLUMNS;
}

}  // namespace

TextArtResult decode_bin(std::span<const uint8_t> file)
{
    SauceSplit split = split_sauce(file);
    std::span<const uint8_t> data = split.content;
    // A Ctrl-Z that leaves an odd count behind was the last cell's attribute, not the mark.
    if (split.eof_mark_removed && data.size() % 2 == 1)
        data = file.first(data.size() + 1);

    TextArtResult result;
    const int width = bin_columns(split.sauce);
    const size_t cells = data.size() / 2;
    const size_t rows = (cells + static_cast<size_t>(width) - 1) / static_cast<size_t>(width);
    result.error = make_blank_screen(result.screen, width, rows);
    if (!result.ok())
        return result;
    fill_cells(result.screen, data);
    if (split.sauce) {
        result.screen.ice = split.sauce->non_blink();
        result.screen.cell_width = split.sauce->cell_width();
    }
    return result;
}

}  // namespace qm
