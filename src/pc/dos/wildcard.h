// DOS's way of matching names: both the name and the pattern become the 11-character template
// of a file control block (8 name characters, 3 extension characters, blank-padded), and a "?"
// in the pattern matches any character of the name in that place, padding included.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

using FcbName = std::array<char, 11>;

// The template of one path part, upper-cased. With `wildcards`, "*" fills the rest of its part
// with "?" and "?" is kept; without, both make the part invalid. Characters past the eighth of
// the name or the third of the extension are dropped, as DOS truncates long names. "." and ".."
// stand for themselves. An empty name, a second dot or a character DOS does not allow in names
// gives nothing.
std::optional<FcbName> fcb_name(std::string_view part, bool wildcards);

// The name a template spells, "NAME.EXT" or "NAME" (its blanks dropped).
std::string fcb_to_string(const FcbName& name);

// Whether the template of an entry's name matches the pattern's.
bool fcb_matches(const FcbName& pattern, const FcbName& name);

}  // namespace pc
