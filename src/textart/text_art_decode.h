// The text-art formats by file name, and one call that decodes any of them.
#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "textart/text_art.h"

namespace qm {

// The format of a file named `file_name` (any case): .BIN .XB .ADF .IDF .TND .PCB .AVT.
std::optional<TextArtFormat> text_art_format_for(std::string_view file_name);

// Decodes the whole file `file` (SAUCE and all) as `format`.
TextArtResult decode_text_art(TextArtFormat format, std::span<const uint8_t> file);

}  // namespace qm
