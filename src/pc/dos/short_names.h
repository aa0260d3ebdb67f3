// DOS 8.3 names for host file names: which host names DOS can show as they are (upper-cased),
// and the stable "~N" aliases that stand in for all the others.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pc {

constexpr int SHORT_BASE_CHARS = 8;
constexpr int SHORT_EXT_CHARS = 3;

// DOS's upper-case mapping for code page 437: a-z, and the accented lower-case letters that
// the code page also holds in upper case (ç ü é ä å æ ö ñ). Every other byte stays as it is.
uint8_t dos_upper(uint8_t c);
std::string dos_upper(std::string_view text);

// Whether DOS accepts the CP437 byte `c` in either part of a file name.
bool is_name_char(uint8_t c);

// The DOS name of a host name that is already a valid 8.3 name in some letter case (1-8 name
// characters, optionally a dot and 1-3 more, all of them characters of code page 437 that DOS
// allows): that name in CP437, upper-cased. Anything else, including "." and "..", gives
// nothing.
std::optional<std::string> valid_short_name(std::string_view host_name);

// The short names of all entries of one host directory, result[i] for host_names[i]. Valid 8.3
// names keep their upper-case form unless a name earlier in bytewise order already has it
// (the letter-case twin gets an alias); all others get an alias "STEM~N.EXT" with the lowest N
// that no other entry uses. Names are considered in bytewise order, so the same directory
// always gets the same aliases.
//
// `kept` holds the aliases given when the directory was read before (host name to alias): an
// entry that is still there keeps its alias when no valid 8.3 name now claims it, the way a
// drive keeps the alias it gave at creation. Without it, a file created beside a long name
// could shift that name's alias, and a current directory named by its alias would move.
std::vector<std::string> assign_short_names(
    std::span<const std::string> host_names,
    const std::unordered_map<std::string, std::string>* kept = nullptr);

}  // namespace pc
