// DOS paths over the host tree: "C:\ART\PACK", "\ART", "..\FOO" taken apart and walked name by
// name through the host directories below the drive's root. A walk moves by DOS names only and
// ".." stops at the root, so no path leads out of the tree the drive maps.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/dir_cache.h"

namespace pc {

// A directory below the drive's root, as the host names of its path from the root ({} is the
// root itself).
using HostDir = std::vector<std::string>;

struct DosPath {
    bool absolute = false;                // began with a backslash (after the drive)
    std::vector<std::string_view> parts;  // between separators; the last one may be empty
};

// Splits `path` at "\" (and "/", which DOS takes as well). Returns false when the path names a
// drive other than `drive` or is empty. "C:" alone is the current directory of C.
bool split_dos_path(std::string_view path, char drive, DosPath& out);

class HostTree {
public:
    // `root`: the host directory the drive maps; made absolute and normal here.
    explicit HostTree(const std::string& root);

    const std::string& root() const { return m_root; }
    DirCache& cache() { return m_cache; }
    std::string host_path(const HostDir& dir) const;

    // Moves `dir` through `parts` ("." stays, ".." goes up but never above the root, any other
    // part must name a directory). Returns PATH_NOT_FOUND, leaving `dir` unspecified, when a
    // part is missing, no directory, or no valid DOS name.
    uint16_t walk(HostDir& dir, std::span<const std::string_view> parts);

    // The host name of the entry that the DOS name `part` (any letter case) names in `dir`.
    std::optional<std::string> find_entry(const HostDir& dir, std::string_view part);

    // The short names of the directories of `dir`, from the root down.
    std::vector<std::string> short_names(const HostDir& dir);

    // The host directory `host_path` as a HostDir, when it lies under the root and every step
    // has a DOS name; otherwise the deepest directory on its way that does.
    HostDir from_host_path(const std::string& host_path);

private:
    std::string m_root;
    DirCache m_cache;
};

}  // namespace pc
