// DOS's file services over the host's file system: handles, directory search with 8.3 names
// and attribute bytes, the current directory of the one drive that maps the host's root.
// Nothing here ever writes to the host's disk.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "pc/dos/pack/unpack_error.h"

namespace pc {

struct DirListing;
class PackCache;
class PackTree;

// DOS error codes as interrupt 21h returns them in AX with the carry flag set.
namespace dos_error {
constexpr uint16_t NONE = 0;
constexpr uint16_t INVALID_FUNCTION = 1;
constexpr uint16_t FILE_NOT_FOUND = 2;
constexpr uint16_t PATH_NOT_FOUND = 3;
constexpr uint16_t TOO_MANY_OPEN_FILES = 4;
constexpr uint16_t ACCESS_DENIED = 5;
constexpr uint16_t INVALID_HANDLE = 6;
constexpr uint16_t INVALID_ACCESS = 12;
constexpr uint16_t INVALID_DRIVE = 15;
constexpr uint16_t NO_MORE_FILES = 18;
}  // namespace dos_error

// Attribute bits of a directory entry.
namespace dos_attr {
constexpr uint8_t READ_ONLY = 0x01;
constexpr uint8_t HIDDEN = 0x02;
constexpr uint8_t SYSTEM = 0x04;
constexpr uint8_t VOLUME_LABEL = 0x08;
constexpr uint8_t DIRECTORY = 0x10;
constexpr uint8_t ARCHIVE = 0x20;
constexpr uint8_t ANY_FILE = 0x3f;
}  // namespace dos_attr

// The disk transfer area of find first/next: what the caller reads, plus DOS's own state of
// the search (opaque to the caller, as the reserved 21 bytes are).
struct DosSearch {
    uint8_t attributes = 0;
    uint16_t time = 0;  // DOS packed time and date of the last change
    uint16_t date = 0;
    uint32_t size = 0;
    std::string name;   // 8.3, upper case, "NAME.EXT" or "NAME"

    // DOS's search state: the directory as it was when the search began (a host directory's
    // listing, or a pack and one of its folders), the pattern as an 11-character template, the
    // attribute mask, and the position: 0 ".", 1 "..", 2 + i the directory's entry i.
    std::shared_ptr<const DirListing> listing;
    std::shared_ptr<PackTree> pack;
    int pack_folder = 0;
    bool packs_as_directories = false;
    std::array<char, 11> pattern {};
    uint8_t mask = 0;
    size_t next = 0;
};

// Why the last open of a pack's member failed (error NONE: it did not).
struct PackFault {
    UnpackError error = UnpackError::NONE;
    std::string member;  // its 8.3 name
    uint16_t method = 0;
};

// ZIP packs are read-only directories of this disk: a path may lead into a pack (and into
// packs inside it), where search, open, read, seek and close work on the members as on files
// and ".." leads back out to where the pack lies. A pack is entered only by name; whether a
// search shows packs as directories or as the files they are is the caller's choice.
class Dos {
public:
    // `root` is the host directory that `drive` maps (drive:\ is root); `start_dir` the host
    // directory that is current at start (it must lie under root).
    Dos(char drive, std::string root, const std::string& start_dir);
    ~Dos();

    // 3Dh: open an existing file for reading (mode 0) by DOS path (absolute or relative to
    // the current directory, with or without the drive letter). The handle goes to `handle`.
    uint16_t open(std::string_view path, uint8_t mode, uint16_t& handle);
    // 3Fh: read up to buffer.size() bytes; `count` gets the number read (0 at the end).
    uint16_t read(uint16_t handle, std::span<uint8_t> buffer, uint16_t& count);
    // 42h: move the file pointer (whence 0 start, 1 current, 2 end); `position` gets the new one.
    uint16_t seek(uint16_t handle, int32_t offset, uint8_t whence, uint32_t& position);
    // The file's size (42h to the end and back, as the run time's FileSize does it).
    uint16_t size(uint16_t handle, uint32_t& size);
    // 3Eh.
    uint16_t close(uint16_t handle);

    // 4Eh/4Fh: search by a DOS path whose last part may hold * and ?, with the attribute
    // mask's rules (hidden, system, directory and volume-label entries only when asked for).
    uint16_t find_first(std::string_view path, uint8_t mask, DosSearch& search);
    uint16_t find_next(DosSearch& search);

    // Whether find first/next shows ZIP packs (on the host and inside packs) as directories,
    // attribute 10h and size 0, or as files. Off at start.
    void set_packs_as_directories(bool on);
    // The reason the last open of a pack member failed; cleared by every open.
    const PackFault& pack_fault() const;
    // How many times a pack's member was unpacked into memory since start (a member that is
    // opened again while it is still kept is not unpacked again), counted by the pack cache.
    uint64_t pack_members_unpacked() const;
    // Opens packs through `packs` from now on, a cache that other DOS instances of the same
    // thread may share: the batch renderer starts a machine for every member of a pack, and
    // each would otherwise read the pack's whole directory again.
    void share_packs(std::shared_ptr<PackCache> packs);

    // 19h, 47h, 3Bh. current_directory gives the full form "C:\ART\PACK" (the root: "C:\").
    char current_drive() const;
    std::string current_directory() const;
    // A directory that exists but may not be listed gives ACCESS_DENIED, one that is not there
    // PATH_NOT_FOUND.
    uint16_t change_directory(std::string_view path);

    // The DOS name under which the host entry `host_name` of the current directory appears;
    // empty when it has none. The front end uses it to hand a file the user named on the
    // command line to the program, which knows only DOS names.
    std::string short_name_of(std::string_view host_name) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace pc
