// A PCBoard or Avatar file as the text viewer renders it: translated to ANSI, read as a text
// file (to its first Ctrl-Z) and run through the ANSI emulator into an 80-column screen as
// tall as the rows it reached. Used where the whole picture is wanted without the machine.
#pragma once
#include <span>

#include "textart/text_art.h"

namespace qm {

// `format` is pcboard or avatar; the screen starts as zero bytes, as the viewer's does.
TextArtResult decode_code_stream(std::span<const uint8_t> file, TextArtFormat format);

}  // namespace qm
