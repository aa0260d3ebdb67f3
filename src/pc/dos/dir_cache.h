// What DOS sees of one host directory: its entries under their short names, sorted as find
// first/next returns them. Listings are kept per directory and read again only when the
// directory has changed, so the browser's rescan after every viewer costs a stat, not a read.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pc/dos/wildcard.h"

namespace pc {

struct DirEntry {
    std::string short_name;  // CP437, upper case, "NAME.EXT" or "NAME"
    FcbName fcb;             // the same as a template, for pattern matching
    std::string host_name;
};

struct DirListing {
    std::string host_dir;
    std::vector<DirEntry> entries;  // by short name, bytewise; "." and ".." are not here

    const DirEntry* find_short(std::string_view short_name) const;
    const DirEntry* find_host(std::string_view host_name) const;

    std::vector<uint32_t> by_host_name;  // indices into entries, by host name
};

// The host path of `name` inside `dir` (a host directory path without a trailing slash, or "/").
std::string join_host_path(const std::string& dir, std::string_view name);

class DirCache {
public:
    // The listing of host directory `host_dir`; nullptr when the directory cannot be read.
    // The result stays valid for its holder even after the cache reads the directory again.
    std::shared_ptr<const DirListing> listing(const std::string& host_dir);

private:
    struct Slot {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t mtime_ns = 0;
        int64_t read_ns = 0;
        std::shared_ptr<const DirListing> listing;
    };
    std::unordered_map<std::string, Slot> m_slots;
};

}  // namespace pc
