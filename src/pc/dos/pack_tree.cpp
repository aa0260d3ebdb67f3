// Folders come from the members' stored names: "ART/LOGOS/ONE.ANS" makes the folders ART and
// LOGOS whether or not the pack has entries of their own. Empty parts, "." and ".." are left
// out, so no name leads out of the pack. Names are code page 437 unless the member's flag says
// UTF-8; each folder's entries get their short names as a host directory's would.
#include "pc/dos/pack_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "pc/dos/pack/unpack.h"
#include "pc/dos/short_names.h"
#include "util/cp437.h"

namespace pc {

namespace {

// Members kept unpacked after their last user lets go, and the most they may hold together.
constexpr size_t RECENT_MEMBERS = 8;
constexpr size_t RECENT_MEMBER_BYTES = 2 * MAX_MEMBER_BYTES;
// Host packs kept open at once; a full cache starts over.
constexpr size_t MAX_CACHED_PACKS = 16;

class HostFileSource : public PackSource {
public:
    HostFileSource(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    ~HostFileSource() override { ::close(m_fd); }
    uint64_t size() const override { return m_size; }
    size_t read_at(uint64_t offset, std::span<uint8_t> out) const override
    {
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t got = pread(m_fd, out.data() + done, out.size() - done,
                                      static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        return done;
    }

private:
    int m_fd;
    uint64_t m_size;
};

// A nested pack reads from its member's unpacked bytes, which it holds.
class HeldBytesSource : public PackSource {
public:
    explicit HeldBytesSource(std::shared_ptr<const std::vector<uint8_t>> bytes)
        : m_bytes(std::move(bytes)), m_memory(*m_bytes)
    {
    }
    uint64_t size() const override { return m_memory.size(); }
    size_t read_at(uint64_t offset, std::span<uint8_t> out) const override
    {
        return m_memory.read_at(offset, out);
    }

private:
    std::shared_ptr<const std::vector<uint8_t>> m_bytes;
    MemoryPackSource m_memory;
};

std::vector<std::string> name_parts(const PackEntry& e)
{
    const std::string name = e.utf8_name ? e.name : util::cp437_to_utf8(e.name);
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/')
            continue;
        const std::string part = name.substr(start, i - start);
        if (!part.empty() && part != "." && part != "..")
            parts.push_back(part);
        start = i + 1;
    }
    return parts;
}

}  // namespace

bool has_pack_extension(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string ext = dos_upper(name.substr(name.size() - 4));
    return ext == ".ZIP";
}

const PackNode* PackFolder::find_short(std::string_view short_name) const
{
    const auto it = std::lower_bound(
        nodes.begin(), nodes.end(), short_name,
        [](const PackNode& n, std::string_view name) { return n.short_name < name; });
    return it != nodes.end() && it->short_name == short_name ? &*it : nullptr;
}

const PackNode* PackFolder::find_long(std::string_view long_name) const
{
    const auto it = std::find_if(nodes.begin(), nodes.end(),
                                 [&](const PackNode& n) { return n.long_name == long_name; });
    return it != nodes.end() ? &*it : nullptr;
}

std::shared_ptr<PackTree> PackTree::open(std::unique_ptr<PackSource> source, uint16_t date,
                                         uint16_t time)
{
    auto tree = std::make_shared<PackTree>();
    if (!read_pack_directory(*source, tree->m_directory))
        return nullptr;
    tree->m_source = std::move(source);
    tree->m_date = date;
    tree->m_time = time;
    tree->build_folders();
    return tree;
}

void PackTree::build_folders()
{
    m_folders.assign(1, PackFolder{});
    // Each folder's long names so far, with the folder each one names (-1 for a member): a
    // look-up per name, so that a pack of many thousand members builds in linear time.
    std::vector<std::unordered_map<std::string, int>> names_in(1);
    auto child_folder = [&](int parent, const std::string& long_name) {
        const int index = static_cast<int>(m_folders.size());
        const auto [named, added] = names_in[parent].try_emplace(long_name, index);
        if (!added)
            return named->second;  // -1 when a member holds the name
        m_folders.emplace_back();
        names_in.emplace_back();
        m_folders[parent].nodes.push_back({{}, {}, long_name, index, -1});
        return index;
    };
    for (size_t i = 0; i < m_directory.entries.size(); ++i) {
        const PackEntry& e = m_directory.entries[i];
        const std::vector<std::string> parts = name_parts(e);
        if (parts.empty())
            continue;
        int folder = 0;
        const size_t folders = e.directory ? parts.size() : parts.size() - 1;
        for (size_t p = 0; p < folders && folder >= 0; ++p)
            folder = child_folder(folder, parts[p]);
        if (folder < 0 || e.directory)
            continue;
        if (!names_in[folder].try_emplace(parts.back(), -1).second)
            continue;  // a second member of the same name: the first one stands
        m_folders[folder].nodes.push_back({{}, {}, parts.back(), -1, static_cast<int>(i)});
    }
    for (PackFolder& f : m_folders) {
        std::vector<std::string> names;
        for (const PackNode& n : f.nodes)
            names.push_back(n.long_name);
        const std::vector<std::string> shorts = assign_short_names(names);
        std::vector<PackNode> named;
        for (size_t i = 0; i < f.nodes.size(); ++i) {
            const std::optional<FcbName> fcb =
                shorts[i].empty() ? std::nullopt : fcb_name(shorts[i], false);
            if (!fcb)
                continue;
            PackNode n = std::move(f.nodes[i]);
            n.short_name = shorts[i];
            n.fcb = *fcb;
            named.push_back(std::move(n));
        }
        std::sort(named.begin(), named.end(),
                  [](const PackNode& a, const PackNode& b) { return a.short_name < b.short_name; });
        f.nodes = std::move(named);
    }
}

UnpackError PackTree::member_bytes(int member, std::shared_ptr<const std::vector<uint8_t>>& bytes)
{
    if (const auto kept = m_unpacked.find(member); kept != m_unpacked.end()) {
        bytes = kept->second.lock();
        if (bytes)
            return UnpackError::NONE;
    }
    auto unpacked = std::make_shared<std::vector<uint8_t>>();
    ++*m_unpacks;
    const UnpackError error = unpack_entry(*m_source, m_directory.entries[member], *unpacked);
    if (error != UnpackError::NONE)
        return error;
    bytes = unpacked;
    m_unpacked[member] = bytes;
    m_recent.push_front(bytes);
    size_t held = 0, count = 0;
    for (auto it = m_recent.begin(); it != m_recent.end();) {
        held += (*it)->size();
        if (++count > RECENT_MEMBERS || (count > 1 && held > RECENT_MEMBER_BYTES))
            it = m_recent.erase(it);
        else
            ++it;
    }
    return UnpackError::NONE;
}

std::shared_ptr<PackTree> PackTree::nested(int member, UnpackError& error)
{
    error = UnpackError::NONE;
    if (const auto found = m_nested.find(member); found != m_nested.end())
        return found->second;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    error = member_bytes(member, bytes);
    if (error != UnpackError::NONE)
        return nullptr;
    const PackEntry& e = m_directory.entries[member];
    auto tree = open(std::make_unique<HeldBytesSource>(bytes), e.date, e.time);
    if (tree) {
        tree->count_unpacks_in(m_unpacks);
        m_nested[member] = tree;
    }
    return tree;
}

bool is_pack_file(const std::string& host_path)
{
    PackCache cache;
    return cache.open(host_path) != nullptr;
}

std::shared_ptr<PackTree> PackCache::open(const std::string& host_path)
{
    struct stat st {};
    if (stat(host_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_slots.erase(host_path);
        return nullptr;
    }
    const int64_t mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (const auto found = m_slots.find(host_path); found != m_slots.end()) {
        const Slot& s = found->second;
        if (s.device == st.st_dev && s.inode == st.st_ino && s.mtime_ns == mtime_ns &&
            s.size == st.st_size)
            return s.tree;
    }
    std::shared_ptr<PackTree> tree;
    const int fd = ::open(host_path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct stat fst {};
    if (fd >= 0 && fstat(fd, &fst) == 0 && S_ISREG(fst.st_mode)) {
        // The pack's own stamp in DOS form, for its "." and "..".
        tm local {};
        const time_t t = fst.st_mtime;
        uint16_t date = 1 << 5 | 1, time_of_day = 0;
        if (localtime_r(&t, &local) && local.tm_year >= 80 && local.tm_year <= 207) {
            date = static_cast<uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
            time_of_day = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 |
                                                std::min(local.tm_sec, 59) / 2);
        }
        tree = PackTree::open(std::make_unique<HostFileSource>(fd, static_cast<uint64_t>(fst.st_size)),
                              date, time_of_day);
        if (tree)
            tree->count_unpacks_in(m_unpacks);
    } else if (fd >= 0) {
        ::close(fd);
    }
    if (m_slots.size() >= MAX_CACHED_PACKS)
        m_slots.clear();
    m_slots[host_path] = Slot{st.st_dev, st.st_ino, mtime_ns, st.st_size, tree};
    return tree;
}

}  // namespace pc
