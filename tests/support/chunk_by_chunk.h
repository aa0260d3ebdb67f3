// The text viewer's reading spelled out slowly, as the yardstick for its one-pass reader: whole
// chunks from read_text_chunk, each byte through ansi_feed, the line ends as render_text_file
// takes them. Header-only, so that the fuzz targets can hold the fast reading against it too.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "textview/ansi.h"
#include "textview/text_file.h"
#include "textview/text_view.h"

namespace qmtest {

inline void render_chunk_by_chunk(qm::AnsiState& ansi, qm::TextFile& file, int max_rows)
{
    ansi.attribute = 0x07;
    ansi.max_row = 0;
    qm::ansi_set_cursor(ansi, 1, 1);
    std::array<uint8_t, qm::TEXT_VIEW_CHUNK_BYTES> chunk;
    while (!file.eof() && ansi.max_row < max_rows) {
        const size_t length = qm::read_text_chunk(file, chunk);
        for (size_t i = 0; i < length; ++i)
            qm::ansi_feed(ansi, chunk[i]);
        if (file.next_is_cr()) {
            file.skip_line_end();
            ++ansi.row;
            ansi.column = 1;
        }
    }
}

// The fields in which two emulator states differ, as text ("" when none); the screens are
// compared by the caller.
inline std::string ansi_state_differences(const qm::AnsiState& a, const qm::AnsiState& b)
{
    std::string diff;
    auto field = [&diff](const char* name, int x, int y) {
        if (x != y)
            diff += std::string(name) + " " + std::to_string(x) + " != " + std::to_string(y) + "; ";
    };
    field("column", a.column, b.column);
    field("row", a.row, b.row);
    field("max_row", a.max_row, b.max_row);
    field("attribute", a.attribute, b.attribute);
    field("parse_state", a.parse_state, b.parse_state);
    field("params_length", a.params_length, b.params_length);
    field("params_head", a.params_head, b.params_head);
    field("saved_column", a.saved_column, b.saved_column);
    field("saved_row", a.saved_row, b.saved_row);
    if (a.params_text != b.params_text)
        diff += "params_text; ";
    return diff;
}

}  // namespace qmtest
