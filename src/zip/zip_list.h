// The ZIP lister: the table of contents of an archive written through the console driver's
// standard output at the cursor. An archive that cannot be opened or has no ZIP directory gets
// its error line instead, and the lister returns like after a listing: the browser's key wait
// follows either way.
#pragma once
#include <string_view>

namespace qm {

struct Program;

// `name` is a DOS path.
void zip_list(Program& program, std::string_view name);

}  // namespace qm
