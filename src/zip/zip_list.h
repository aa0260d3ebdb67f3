// The ZIP lister: the table of contents of an archive written through the console driver's
// standard output at the cursor. An archive that cannot be opened or has no ZIP directory gets
// its error line instead, and the lister returns like after a listing: the browser's key wait
// follows either way. The result says which of the three it was, for callers that need to know
// without reading the screen (the batch renderer).
#pragma once
#include <cstdint>
#include <string_view>

namespace qm {

struct Program;

enum class ZipListResult : uint8_t {
    listed,     // the table of contents was written
    not_found,  // the archive could not be opened
    corrupt,    // it holds no ZIP directory the lister can find
};

// The error line the lister writes for `result`; empty for a listing.
std::string_view zip_list_error_line(ZipListResult result);

// `name` is a DOS path.
ZipListResult zip_list(Program& program, std::string_view name);

}  // namespace qm
