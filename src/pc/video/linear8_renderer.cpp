#include "pc/video/linear8_renderer.h"

#include <algorithm>
#include <cstring>

#include "pc/video/frame.h"
#include "pc/video/vga.h"

namespace pc {

void render_linear8(const Vga& vga, uint64_t, Frame& out)
{
    out.width = vga.width_px;
    out.height = vga.height_px;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    const auto& memory = vga.graphics_memory;
    const size_t stride = static_cast<size_t>(std::max(vga.bytes_per_row, 0));
    for (size_t y = 0; y < static_cast<size_t>(out.height); ++y) {
        const size_t from = y * stride;
        if (from >= memory.size())
            break;
        const size_t n = std::min(static_cast<size_t>(out.width), memory.size() - from);
        std::memcpy(out.pixels.data() + y * static_cast<size_t>(out.width), memory.data() + from, n);
    }
}

}  // namespace pc
