// Frames as PNG files through libpng: one PNG pixel per emulated pixel, colours through the DAC.
#pragma once
#include <string>

#include "pc/video/frame.h"

namespace host {

bool write_png(const std::string& path, const pc::Frame& frame);

}  // namespace host
