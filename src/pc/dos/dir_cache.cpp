// Reading a host directory into DOS's view of it, and keeping that view while the directory's
// modification time says it still holds.
#include "pc/dos/dir_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "pc/dos/short_names.h"

namespace pc {

namespace {

// Directories kept at once; a browser session visits few, and a full cache simply starts over.
constexpr size_t MAX_CACHED_DIRS = 64;
// A file system stamps times from a coarse clock (a tick of a few milliseconds on Linux), so
// a change made within the same tick as our read would leave the stamp as we saw it. A listing
// is trusted only when it was read at least a window after the directory's last change; until
// then every use reads it again. Stamps of whole seconds come from file systems that count in
// seconds or two (FAT, some network shares) and get a window to match.
constexpr int64_t RACY_WINDOW_NS = 50'000'000;
constexpr int64_t RACY_WINDOW_WHOLE_SECONDS_NS = 3'000'000'000;

int64_t to_ns(const timespec& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::shared_ptr<DirListing> read_listing(const std::string& host_dir, const DirListing* previous)
{
    DIR* dir = opendir(host_dir.c_str());
    if (!dir)
        return nullptr;
    std::vector<std::string> names;
    while (const dirent* ent = readdir(dir)) {
        const std::string_view name = ent->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(dir);

    std::unordered_map<std::string, std::string> kept;
    if (previous)
        for (const DirEntry& e : previous->entries)
            if (e.short_name.find('~') != std::string::npos)
                kept.emplace(e.host_name, e.short_name);
    const std::vector<std::string> short_names = assign_short_names(names, previous ? &kept : nullptr);
    auto listing = std::make_shared<DirListing>();
    listing->host_dir = host_dir;
    listing->entries.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (short_names[i].empty())
            continue;
        const std::optional<FcbName> fcb = fcb_name(short_names[i], false);
        if (!fcb)
            continue;  // cannot happen for names we made, but a listing never holds a bad one
        listing->entries.push_back({short_names[i], *fcb, std::move(names[i])});
    }
    std::sort(listing->entries.begin(), listing->entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.short_name < b.short_name; });
    listing->by_host_name.resize(listing->entries.size());
    for (size_t i = 0; i < listing->entries.size(); ++i)
        listing->by_host_name[i] = static_cast<uint32_t>(i);
    std::sort(listing->by_host_name.begin(), listing->by_host_name.end(),
              [&](uint32_t a, uint32_t b) {
                  return listing->entries[a].host_name < listing->entries[b].host_name;
              });
    return listing;
}

}  // namespace

const DirEntry* DirListing::find_short(std::string_view short_name) const
{
    const auto it = std::lower_bound(
        entries.begin(), entries.end(), short_name,
        [](const DirEntry& e, std::string_view name) { return e.short_name < name; });
    return it != entries.end() && it->short_name == short_name ? &*it : nullptr;
}

const DirEntry* DirListing::find_host(std::string_view host_name) const
{
    const auto it = std::lower_bound(
        by_host_name.begin(), by_host_name.end(), host_name,
        [&](uint32_t i, std::string_view name) { return entries[i].host_name < name; });
    return it != by_host_name.end() && entries[*it].host_name == host_name ? &entries[*it]
                                                                         : nullptr;
}

std::string join_host_path(const std::string& dir, std::string_view name)
{
    std::string path = dir;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::shared_ptr<const DirListing> DirCache::listing(const std::string& host_dir)
{
    struct stat st {};
    if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        m_slots.erase(host_dir);
        return nullptr;
    }
    const int64_t mtime_ns = to_ns(st.st_mtim);
    const auto found = m_slots.find(host_dir);
    if (found != m_slots.end()) {
        const Slot& slot = found->second;
        const int64_t window_ns =
            st.st_mtim.tv_nsec == 0 ? RACY_WINDOW_WHOLE_SECONDS_NS : RACY_WINDOW_NS;
        if (slot.device == st.st_dev && slot.inode == st.st_ino && slot.mtime_ns == mtime_ns &&
            slot.read_ns - mtime_ns > window_ns)
            return slot.listing;
    }

    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const DirListing* previous = found != m_slots.end() && found->second.device == st.st_dev &&
                                         found->second.inode == st.st_ino
                                     ? found->second.listing.get()
                                     : nullptr;
    std::shared_ptr<const DirListing> listing = read_listing(host_dir, previous);
    if (!listing) {
        m_slots.erase(host_dir);
        return nullptr;
    }
    if (found == m_slots.end() && m_slots.size() >= MAX_CACHED_DIRS)
        m_slots.clear();
    m_slots[host_dir] = Slot{st.st_dev, st.st_ino, mtime_ns, to_ns(now), listing};
    return listing;
}

}  // namespace pc
