// The ZIP lister: the table of contents of an archive written through the console driver's
// standard output at the cursor. An archive that cannot be opened or has no ZIP directory ends
// the whole program (exit codes 253 and 254), the music stopped first.
#pragma once
#include <string_view>

namespace qm {

struct Program;

constexpr int EXIT_ZIP_NOT_FOUND = 253;
constexpr int EXIT_ZIP_CORRUPT = 254;

// `name` is a DOS path. Returns only after a complete listing.
void zip_list(Program& program, std::string_view name);

}  // namespace qm
