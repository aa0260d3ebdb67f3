// A ZIP pack as DOS sees it: a read-only tree of folders whose entries have 8.3 names by the
// same rules as the host disk's, members unpacked when opened and kept a while, and members
// that are packs themselves opened as trees of their own.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pc/dos/pack/zip_directory.h"
#include "pc/dos/wildcard.h"

namespace pc {

struct PackNode {
    std::string short_name;  // CP437, upper case, "NAME.EXT" or "NAME"
    FcbName fcb;
    std::string long_name;   // the stored name's part, as UTF-8
    int folder = -1;         // for a folder: its index in the tree
    int member = -1;         // for a member: its index in the directory
};

struct PackFolder {
    std::vector<PackNode> nodes;  // by short name, bytewise
    const PackNode* find_short(std::string_view short_name) const;
    const PackNode* find_long(std::string_view long_name) const;
};

// Whether a long name ends in ".zip", in any letter case: the members shown as packs.
bool has_pack_extension(std::string_view name);

// Whether the host file `host_path` is a ZIP pack DOS can enter.
bool is_pack_file(const std::string& host_path);

class PackTree {
public:
    // The tree of the pack in `source`; nullptr when it holds no pack. `date` and `time` are
    // the pack's own stamp, shown for "." and "..".
    static std::shared_ptr<PackTree> open(std::unique_ptr<PackSource> source, uint16_t date,
                                          uint16_t time);

    const PackFolder& folder(int index) const { return m_folders[index]; }
    const PackEntry& entry(int member) const { return m_directory.entries[member]; }
    bool damaged() const { return m_directory.damaged; }
    uint16_t date() const { return m_date; }
    uint16_t time() const { return m_time; }

    // The member's bytes. A member is unpacked once and shared while anyone holds it; the last
    // few members used stay unpacked, so that a viewer opening a file the browser has just
    // probed does not unpack it again.
    UnpackError member_bytes(int member, std::shared_ptr<const std::vector<uint8_t>>& bytes);
    // The tree of a member that is itself a pack; nullptr (and why in `error`) when it is not.
    std::shared_ptr<PackTree> nested(int member, UnpackError& error);

    // How many times a member's bytes were unpacked: counted in `counter`, which the packs
    // inside this one share.
    void count_unpacks_in(std::shared_ptr<uint64_t> counter) { m_unpacks = std::move(counter); }

private:
    void build_folders();

    std::unique_ptr<PackSource> m_source;
    PackDirectory m_directory;
    std::vector<PackFolder> m_folders;
    uint16_t m_date = 0;
    uint16_t m_time = 0;
    std::unordered_map<int, std::weak_ptr<const std::vector<uint8_t>>> m_unpacked;
    std::list<std::shared_ptr<const std::vector<uint8_t>>> m_recent;
    std::map<int, std::shared_ptr<PackTree>> m_nested;
    std::shared_ptr<uint64_t> m_unpacks = std::make_shared<uint64_t>(0);
};

// The packs of the host disk, opened once and kept while their files stay as they were.
class PackCache {
public:
    // The tree of the host file `host_path`; nullptr when it is no pack (or no regular file).
    std::shared_ptr<PackTree> open(const std::string& host_path);
    // How many times a member of any of these packs (or of a pack inside one) was unpacked.
    uint64_t members_unpacked() const { return *m_unpacks; }

private:
    struct Slot {
        dev_t device = 0;
        ino_t inode = 0;
        int64_t mtime_ns = 0;
        int64_t size = 0;
        std::shared_ptr<PackTree> tree;  // nullptr: known to be no pack
    };
    std::unordered_map<std::string, Slot> m_slots;
    std::shared_ptr<uint64_t> m_unpacks = std::make_shared<uint64_t>(0);
};

}  // namespace pc
