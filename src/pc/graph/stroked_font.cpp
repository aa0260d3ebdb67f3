#include "pc/graph/stroked_font.h"

#include <algorithm>

#include "util/byte_reader.h"

namespace pc {

namespace {

constexpr uint8_t SIGNATURE[] = {'P', 'K', 8, 8};
constexpr uint8_t DESCRIPTION_END = 0x1a;
constexpr uint8_t STROKED = '+';
constexpr size_t STROKE_HEADER_BYTES = 0x10;

int seven_bit(uint8_t byte)
{
    int v = byte & 0x7f;
    return (v & 0x40) ? v - 128 : v;
}

}  // namespace

std::unique_ptr<StrokedFont> StrokedFont::parse(std::span<const uint8_t> file)
{
    if (file.size() < sizeof SIGNATURE || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), file.begin()))
        return nullptr;
    auto end = std::find(file.begin() + sizeof SIGNATURE, file.end(), DESCRIPTION_END);
    if (end == file.end())
        return nullptr;
    util::ByteReader in(file);
    in.seek(static_cast<size_t>(end - file.begin()) + 1);
    size_t header = in.u16();
    in.seek(header);
    if (in.overrun() || in.u8() != STROKED)
        return nullptr;
    int count = in.u16();
    in.skip(1);
    int first = in.u8();
    size_t strokes_at = header + in.u16();
    in.skip(1);
    auto font = std::make_unique<StrokedFont>();
    font->m_capital_top = static_cast<int8_t>(in.u8());
    in.skip(1);
    font->m_descender = static_cast<int8_t>(in.u8());
    in.seek(header + STROKE_HEADER_BYTES);
    std::vector<uint16_t> offsets(count);
    for (auto& offset : offsets)
        offset = in.u16();
    std::vector<uint8_t> widths(count);
    for (auto& width : widths)
        width = in.u8();
    if (in.overrun() || count == 0 || strokes_at >= file.size())
        return nullptr;
    for (int i = 0; i < count && first + i < 256; ++i) {
        auto ch = static_cast<uint8_t>(first + i);
        font->m_widths[ch] = widths[i];
        util::ByteReader glyph(file);
        glyph.seek(strokes_at + offsets[i]);
        auto& strokes = font->m_glyphs[ch];
        while (strokes.size() < MAX_STROKES_PER_GLYPH) {
            uint8_t a = glyph.u8();
            uint8_t b = glyph.u8();
            if (glyph.overrun())
                break;
            bool op1 = (a & 0x80) != 0;
            bool op2 = (b & 0x80) != 0;
            if (!op1 && !op2)
                break;
            if (op1)
                strokes.push_back({seven_bit(a), seven_bit(b), op2});
        }
    }
    return font;
}

}  // namespace pc
