#include "textart/text_art_decode.h"

#include <array>
#include <cctype>
#include <utility>

#include "textart/adf_decode.h"
#include "textart/bin_decode.h"
#include "textart/code_stream_decode.h"
#include "textart/idf_decode.h"
#include "textart/tundra_decode.h"
#include "textart/xbin_decode.h"

namespace qm {
namespace {

constexpr std::array<std::pair<std::string_view, TextArtFormat>, 7> EXTENSIONS = {{
    {"BIN", TextArtFormat::bin},
    {"XB", TextArtFormat::xbin},
    {"ADF", TextArtFormat::adf},
    {"IDF", TextArtFormat::idf},
    {"TND", TextArtFormat::tundra},
    {"PCB", TextArtFormat::pcboard},
    {"AVT", TextArtFormat::avatar},
}};

bool same_letters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

}  // namespace

std::optional<TextArtFormat> text_art_format_for(std::string_view file_name)
{
    const size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view extension = file_name.substr(dot + 1);
    for (const auto& [name, format] : EXTENSIONS)
        if (same_letters(extension, name))
            return format;
    return std::nullopt;
}

TextArtResult decode_text_art(TextArtFormat format, std::span<const uint8_t> file)
{
    switch (format) {
    case TextArtFormat::bin:
        return decode_bin(file);
    case TextArtFormat::xbin:
        return decode_xbin(file);
    case TextArtFormat::adf:
        return decode_adf(file);
    case TextArtFormat::idf:
        return decode_idf(file);
    case TextArtFormat::tundra:
        return decode_tundra(file);
    case TextArtFormat::pcboard:
    case TextArtFormat::avatar:
        return decode_code_stream(file, format);
    }
    return {};
}

}  // namespace qm
