// The pattern "A?.*" is "A?      ???": the "?" after A also matches the blank that pads a
// one-letter name, which is why "?" matches one character or none at the end of a part.
#include "pc/dos/wildcard.h"

#include "pc/dos/short_names.h"

namespace pc {

namespace {

// Fills template positions [begin, end) from `text`. Returns false for a character DOS does
// not accept.
bool fill_part(std::string_view text, bool wildcards, FcbName& out, size_t begin, size_t end)
{
    size_t pos = begin;
    for (char ch : text) {
        const uint8_t c = dos_upper(static_cast<uint8_t>(ch));
        if (wildcards && c == '*') {
            while (pos < end)
                out[pos++] = '?';
            return true;  // DOS ignores whatever follows a star within its part
        }
        if (!(wildcards && c == '?') && !is_name_char(c))
            return false;
        if (pos < end)
            out[pos++] = static_cast<char>(c);
    }
    return true;
}

}  // namespace

std::optional<FcbName> fcb_name(std::string_view part, bool wildcards)
{
    FcbName out;
    out.fill(' ');
    if (part == "." || part == "..") {
        out[0] = '.';
        if (part.size() == 2)
            out[1] = '.';
        return out;
    }
    const size_t dot = part.find('.');
    const std::string_view base = part.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : part.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string_view::npos)
        return std::nullopt;
    if (!fill_part(base, wildcards, out, 0, SHORT_BASE_CHARS) ||
        !fill_part(ext, wildcards, out, SHORT_BASE_CHARS, SHORT_BASE_CHARS + SHORT_EXT_CHARS))
        return std::nullopt;
    return out;
}

std::string fcb_to_string(const FcbName& name)
{
    std::string out;
    for (size_t i = 0; i < SHORT_BASE_CHARS && name[i] != ' '; ++i)
        out.push_back(name[i]);
    for (size_t i = SHORT_BASE_CHARS; i < name.size() && name[i] != ' '; ++i) {
        if (i == SHORT_BASE_CHARS)
            out.push_back('.');
        out.push_back(name[i]);
    }
    return out;
}

bool fcb_matches(const FcbName& pattern, const FcbName& name)
{
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != name[i])
            return false;
    return true;
}

}  // namespace pc
