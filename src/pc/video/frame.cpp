#include "pc/video/frame.h"

#include "pc/video/vga.h"

namespace pc {

std::vector<uint8_t> Frame::to_rgb() const
{
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = expand6(dac[pixels[i] * 3 + c]);
    return rgb;
}

void render_frame(const Vga& vga, uint64_t frame_number, Frame& out)
{
    out.dac = vga.dac.entries();
    if (vga.renderer) {
        vga.renderer(vga, frame_number, out);
    } else {
        out.width = vga.width_px;
        out.height = vga.height_px;
        out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    }
}

}  // namespace pc
