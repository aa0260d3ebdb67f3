#include "bitmap/gif_view.h"

#include <string>

#include "bitmap/dos_file.h"
#include "bitmap/gif_header.h"
#include "bitmap/gif_lzw.h"
#include "bitmap/vesa.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace qm {

namespace {

constexpr uint16_t DAC_WRITE_INDEX = 0x3c8;
constexpr uint16_t DAC_DATA = 0x3c9;
constexpr int TONE_OK_HZ = 200;
constexpr int TONE_FAULT_HZ = 1100;
// The tone is switched off at once: a click rather than a beep.
constexpr int TONE_MS = 0;

void load_dac(Program& program)
{
    const GifState& gif = program.gif;
    const auto& table = gif.local_table_flag ? gif.local_table : gif.global_table;
    for (int i = 0; i < gif.colour_count; ++i) {
        program.machine.out(DAC_WRITE_INDEX, static_cast<uint8_t>(i));
        for (int c = 0; c < 3; ++c)
            program.machine.out(DAC_DATA, static_cast<uint8_t>(table[static_cast<size_t>(i * 3 + c)] >> 2));
    }
}

void draw_row(Program& program, uint16_t row, std::span<const uint8_t> pixels)
{
    if (pixels.empty())
        return;
    const auto last = static_cast<uint16_t>(pixels.size() - 1);
    if (vesa_put_line(program, 0, row, last, pixels.data()))
        return;
    for (uint16_t x = 0; x <= last; ++x)
        vesa_put_pixel(program, x, row, pixels[x]);
}

}  // namespace

void gif_view(Program& program, std::string_view name)
{
    uint8_t& result = program.viewer_result;
    result = gif_result::OK;
    GifState& gif = program.gif;

    std::string path(name);
    if (path.find('.') == std::string::npos)
        path += ".gif";
    DosFile file(program.machine.dos());
    if (!file.open(path)) {
        result = gif_result::CANNOT_OPEN;
        return;
    }
    ByteFeed feed = file.feed();

    // A file that is no GIF, or whose image does not follow its colour table, ends here with
    // its code, the text screen untouched: what would follow is no image to decode.
    if (uint8_t code = gif_read_header(gif, feed); code != gif_result::OK) {
        result = code;
        return;
    }

    if (!vesa_init(program, gif.mode())) {
        result = gif_result::NO_VESA;
        return;
    }
    load_dac(program);

    const LzwImage image{gif.image_width(), gif.image_height(), gif.interlaced};
    result = lzw_decode_image(gif.tables, feed, image,
                              [&](uint16_t row, std::span<const uint8_t> pixels) { draw_row(program, row, pixels); });

    program.machine.beep(result == gif_result::OK ? TONE_OK_HZ : TONE_FAULT_HZ, TONE_MS);
}

}  // namespace qm
