#include "textview/text_look.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "bitmap/dos_file.h"

namespace qm {
namespace {

constexpr uint8_t CR = 13;
constexpr uint8_t CTRL_Z = 26;
constexpr size_t SCAN_BLOCK_BYTES = 16 * 1024;

constexpr uint8_t FILE_TYPE_ASCII = 0;
constexpr uint8_t FILE_TYPE_ANSIMATION = 2;

// The font name without a code page after it: "IBM EGA43 437" is "IBM EGA43".
std::string_view without_code_page(std::string_view name)
{
    const auto blank = name.rfind(' ');
    if (blank == std::string_view::npos || blank + 1 == name.size())
        return name;
    const auto page = name.substr(blank + 1);
    if (!std::all_of(page.begin(), page.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return name;
    return name.substr(0, blank);
}

bool flags_apply(const SauceRecord& sauce)
{
    if (sauce.data_type == SAUCE_DATA_BINARY_TEXT)
        return true;
    return sauce.data_type == SAUCE_DATA_CHARACTER && sauce.file_type >= FILE_TYPE_ASCII &&
           sauce.file_type <= FILE_TYPE_ANSIMATION;
}

}  // namespace

TextFont sauce_font(std::string_view name)
{
    const std::string_view font = without_code_page(name);
    if (font == "IBM EGA")
        return TextFont::ega;
    if (font == "IBM EGA43")
        return TextFont::ega43;
    if (font == "IBM VGA50")
        return TextFont::vga50;
    return TextFont::vga;
}

TextLook text_look(const std::optional<SauceRecord>& sauce, bool has_cr)
{
    TextLook look;
    look.lf_only = !has_cr;
    if (!sauce || !flags_apply(*sauce))
        return look;
    look.ice_colours = sauce->non_blink();
    look.eight_dots = sauce->cell_width() == 8;
    look.font = sauce_font(sauce->font_name);
    return look;
}

bool text_has_cr(pc::Dos& dos, std::string_view name)
{
    DosFile file(dos);
    if (!file.open(name))
        return true;
    std::vector<uint8_t> block(SCAN_BLOCK_BYTES);
    for (;;) {
        const size_t count = file.read(block);
        if (count == 0)
            return false;
        for (size_t i = 0; i < count; ++i) {
            if (block[i] == CR)
                return true;
            if (block[i] == CTRL_Z)
                return false;
        }
    }
}

TextLook probe_text_look(pc::Dos& dos, std::string_view name)
{
    std::optional<SauceRecord> sauce;
    DosFile file(dos);
    if (file.open(name)) {
        const uint32_t size = file.size();
        std::array<uint8_t, SAUCE_BYTES> tail{};
        if (size >= SAUCE_BYTES && file.seek(size - static_cast<uint32_t>(SAUCE_BYTES)) && file.read(tail) == SAUCE_BYTES)
            sauce = split_sauce(tail).sauce;
    }
    return text_look(sauce, text_has_cr(dos, name));
}

}  // namespace qm
