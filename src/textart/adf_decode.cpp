#include "textart/adf_decode.h"

#include "textart/sauce_record.h"

namespace qm {

TextArtResult decode_adf(std::span<const uint8_t> file)
{
    TextArtResult result;
    std::span<const uint8_t> content = split_sauce(file).content;
    // The version byte is 1 in every known file; other values are read the same way rather
    // than refused, as the layout behind it never changed.
    if (content.size() < ADF_IMAGE_OFFSET) {
        result.error = TextArtError::too_short;
        return result;
    }
    std::span<const uint8_t> image = content.subspan(ADF_IMAGE_OFFSET);
    const size_t cells = image.size() / 2;
    result.error = make_blank_screen(result.screen, ADF_COLUMNS, (cells + ADF_COLUMNS - 1) / ADF_COLUMNS);
    if (!result.ok())
        return result;
    TextArtScreen& screen = result.screen;

    std::array<uint8_t, TEXTART_PALETTE_BYTES> palette;
    for (size_t colour = 0; colour < EGA_DEFAULT_DAC_INDEX.size(); ++colour)
        for (size_t c = 0; c < 3; ++c)
            palette[colour * 3 + c] = content[1 + EGA_DEFAULT_DAC_INDEX[colour] * 3u + c] & 0x3f;
    screen.palette = palette;

    TextArtFont font;
    font.height = ADF_FONT_HEIGHT;
    font.glyphs.assign(content.begin() + 1 + ADF_PALETTE_BYTES, content.begin() + ADF_IMAGE_OFFSET);
    screen.font = std::move(font);

    fill_cells(screen, image);
    screen.ice = true;
    return result;
}

}  // namespace qm
