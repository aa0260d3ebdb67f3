// Host names are UTF-8 bytes as far as we can tell; DOS names are code page 437 bytes. A name
// is shown as it is only when every character survives that trip and DOS would accept it.
#include "pc/dos/short_names.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "util/cp437.h"

namespace pc {

namespace {

constexpr int ALIAS_STEM_CHARS = 6;
// "~9999999" fills all eight name characters; no directory holds that many twins.
constexpr size_t MAX_ALIAS_DIGITS = 7;
constexpr int MAX_ALIAS_N = 9'999'999;
// A byte that is no UTF-8 sequence, or a character code page 437 cannot show.
constexpr uint8_t NO_BYTE = 0;

// The CP437 bytes of a host name, one per character; NO_BYTE where a character has no CP437
// form or the bytes are not UTF-8.
std::vector<uint8_t> host_name_to_cp437(std::string_view name)
{
    std::vector<uint8_t> out;
    out.reserve(name.size());
    size_t i = 0;
    while (i < name.size()) {
        const auto lead = static_cast<uint8_t>(name[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t min_cp = 0;
        if ((lead & 0xe0) == 0xc0) {
            extra = 1, cp = lead & 0x1fu, min_cp = 0x80;
        } else if ((lead & 0xf0) == 0xe0) {
            extra = 2, cp = lead & 0x0fu, min_cp = 0x800;
        } else if ((lead & 0xf8) == 0xf0) {
            extra = 3, cp = lead & 0x07u, min_cp = 0x10000;
        } else {
            out.push_back(NO_BYTE);
            ++i;
            continue;
        }
        bool ok = i + static_cast<size_t>(extra) < name.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<uint8_t>(name[i + static_cast<size_t>(k)]);
            if ((b & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3fu);
        }
        if (!ok || cp < min_cp || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
            // Resynchronise at the next byte, as a decoder that replaces bad bytes does.
            out.push_back(NO_BYTE);
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        const uint8_t b = util::unicode_to_cp437(cp, NO_BYTE);
        // Pictographs of the control range map below 80h: no file name character.
        out.push_back(b >= 0x80 ? b : NO_BYTE);
    }
    return out;
}

// Alias characters: what DOS accepts, upper-cased; blanks and dots vanish; anything else
// becomes "_", the way long-name systems make their short names.
std::string clean_alias_part(std::span<const uint8_t> chars, size_t limit)
{
    std::string out;
    for (uint8_t c : chars) {
        if (out.size() == limit)
            break;
        if (c == ' ' || c == '.')
            continue;
        out.push_back(static_cast<char>(is_name_char(c) ? dos_upper(c) : '_'));
    }
    return out;
}

struct AliasParts {
    std::string stem;  // up to six characters
    std::string ext;   // up to three characters, may be empty
};

AliasParts alias_parts(std::string_view host_name)
{
    const std::vector<uint8_t> chars = host_name_to_cp437(host_name);
    size_t start = 0;
    while (start < chars.size() && (chars[start] == '.' || chars[start] == ' '))
        ++start;
    const std::span<const uint8_t> rest(chars.data() + start, chars.size() - start);
    const auto dot = std::find(rest.rbegin(), rest.rend(), uint8_t{'.'});
    AliasParts parts;
    if (dot == rest.rend()) {
        parts.stem = clean_alias_part(rest, ALIAS_STEM_CHARS);
    } else {
        const auto dot_pos = static_cast<size_t>(rest.rend() - dot - 1);
        parts.stem = clean_alias_part(rest.first(dot_pos), ALIAS_STEM_CHARS);
        parts.ext = clean_alias_part(rest.subspan(dot_pos + 1), SHORT_EXT_CHARS);
    }
    // A name of nothing but blanks and dots still needs a stem.
    if (parts.stem.empty())
        parts.stem.push_back('_');
    return parts;
}

std::string alias_name(const AliasParts& parts, int n)
{
    const std::string digits = std::to_string(n);
    const size_t room = SHORT_BASE_CHARS - 1 - std::min(digits.size(), MAX_ALIAS_DIGITS);
    std::string name = parts.stem.substr(0, std::min(room, parts.stem.size()));
    name += '~';
    name += digits;
    if (!parts.ext.empty()) {
        name += '.';
        name += parts.ext;
    }
    return name;
}

}  // namespace

uint8_t dos_upper(uint8_t c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 'a' + 'A');
    switch (c) {
    case 0x87: return 0x80;  // ç
    case 0x81: return 0x9a;  // ü
    case 0x82: return 0x90;  // é
    case 0x84: return 0x8e;  // ä
    case 0x86: return 0x8f;  // å
    case 0x91: return 0x92;  // æ
    case 0x94: return 0x99;  // ö
    case 0xa4: return 0xa5;  // ñ
    default: return c;
    }
}

std::string dos_upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(dos_upper(static_cast<uint8_t>(c)));
    return out;
}

bool is_name_char(uint8_t c)
{
    if (c >= 0x80)
        return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    constexpr std::string_view PUNCTUATION = "!#$%&'()-@^_`{}~";
    return c != 0 && PUNCTUATION.find(static_cast<char>(c)) != std::string_view::npos;
}

std::optional<std::string> valid_short_name(std::string_view host_name)
{
    const std::vector<uint8_t> chars = host_name_to_cp437(host_name);
    const auto dot = std::find(chars.begin(), chars.end(), uint8_t{'.'});
    const auto base_chars = static_cast<size_t>(dot - chars.begin());
    const size_t ext_chars = dot == chars.end() ? 0 : chars.size() - base_chars - 1;
    if (base_chars < 1 || base_chars > SHORT_BASE_CHARS || ext_chars > SHORT_EXT_CHARS)
        return std::nullopt;
    if (dot != chars.end() && ext_chars == 0)
        return std::nullopt;  // "NAME." has no DOS form
    std::string name;
    for (auto it = chars.begin(); it != chars.end(); ++it) {
        if (it == dot) {
            name.push_back('.');
            continue;
        }
        if (!is_name_char(*it))
            return std::nullopt;  // also a second dot, a blank, a character outside CP437
        name.push_back(static_cast<char>(dos_upper(*it)));
    }
    return name;
}

std::vector<std::string> assign_short_names(std::span<const std::string> host_names,
                                           const std::unordered_map<std::string, std::string>* kept)
{
    std::vector<size_t> order(host_names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return host_names[a] < host_names[b]; });

    std::vector<std::string> result(host_names.size());
    std::unordered_set<std::string> taken;
    taken.reserve(host_names.size() * 2);
    std::vector<size_t> need_alias;
    for (size_t i : order) {
        std::optional<std::string> name = valid_short_name(host_names[i]);
        if (name && taken.insert(*name).second)
            result[i] = std::move(*name);
        else
            need_alias.push_back(i);
    }

    // Every N below the last one given to a stem and extension was taken when it was tried
    // and still is, so the search for the next name of that stem starts after it: a folder of
    // a thousand "image_0001.gif" names costs a thousand tries, not half a million.
    if (kept) {
        std::vector<size_t> still_need;
        for (size_t i : need_alias) {
            const auto it = kept->find(host_names[i]);
            if (it != kept->end() && taken.insert(it->second).second)
                result[i] = it->second;
            else
                still_need.push_back(i);
        }
        need_alias.swap(still_need);
    }

    std::unordered_map<std::string, int> next_n;
    for (size_t i : need_alias) {
        const AliasParts parts = alias_parts(host_names[i]);
        int& n = next_n[parts.stem + '.' + parts.ext];
        if (n == 0)
            n = 1;
        std::string name = alias_name(parts, n);
        while (n <= MAX_ALIAS_N && !taken.insert(name).second)
            name = alias_name(parts, ++n);
        if (n > MAX_ALIAS_N)
            continue;  // left without a name: the entry stays invisible to DOS
        ++n;
        result[i] = std::move(name);
    }
    return result;
}

}  // namespace pc
