// DOS's handle and search services over POSIX. Files are opened read-only and read with
// pread; nothing here creates, changes or removes anything on the host. A pack's member is
// unpacked whole when it is opened and read from memory.
#include "pc/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <vector>

#include "pc/dos/dos_path.h"
#include "pc/dos/pack_tree.h"
#include "pc/dos/short_names.h"

namespace pc {

namespace {

// Handles 0-4 belong to the standard devices; a program's own files get 5 to 19, the twenty
// slots of its handle table.
constexpr uint16_t FIRST_HANDLE = 5;
constexpr size_t MAX_OPEN_FILES = 15;
// DOS sizes and file positions are 32-bit: a bigger host file shows its first 4 GiB - 1 bytes.
constexpr int64_t MAX_DOS_POSITION = 0xffff'ffff;
constexpr uint16_t MAX_READ_BYTES = 0xffff;
constexpr uint8_t ACCESS_MODE_BITS = 0x07;

struct OpenFile {
    int fd = -1;                                       // a host file
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // or a pack's member
    uint32_t position = 0;
    bool is_open() const { return fd >= 0 || bytes; }
};

// A directory DOS can be in: a host directory, or a folder inside a pack that lies in one.
struct DosDir {
    HostDir host;
    // Empty for the host directory itself; otherwise the pack file's host name in it, then
    // the long names of the folders (and of packs inside the pack) on the way down.
    std::vector<std::string> pack;
};

// Where a DosDir inside a pack is: the innermost pack and its folder.
struct PackPlace {
    std::shared_ptr<PackTree> tree;
    int folder = 0;
};

uint32_t member_dos_size(uint64_t size)
{
    return static_cast<uint32_t>(std::min<uint64_t>(size, MAX_DOS_POSITION));
}

uint32_t dos_size(const struct stat& st)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(st.st_size, 0, MAX_DOS_POSITION));
}

// DOS stamps: time = hours << 11 | minutes << 5 | seconds / 2, date = (year - 1980) << 9 |
// month << 5 | day, in local time. The format holds 1980 to 2107; older and newer stamps
// clamp to its ends.
void dos_date_time(time_t t, uint16_t& date, uint16_t& time_of_day)
{
    tm local {};
    if (!localtime_r(&t, &local) || local.tm_year + 1900 < 1980) {
        date = 1 << 5 | 1;
        time_of_day = 0;
        return;
    }
    if (local.tm_year + 1900 > 2107) {
        date = static_cast<uint16_t>(127 << 9 | 12 << 5 | 31);
        time_of_day = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
        return;
    }
    date = static_cast<uint16_t>((local.tm_year + 1900 - 1980) << 9 | (local.tm_mon + 1) << 5 |
                                 local.tm_mday);
    time_of_day = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 |
                                        std::min(local.tm_sec, 59) / 2);
}

std::string parent_host_dir(const std::string& dir)
{
    const size_t slash = dir.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : dir.substr(0, slash);
}

}  // namespace

struct Dos::State {
    State(char drive_letter, const std::string& root)
        : drive(static_cast<char>(dos_upper(static_cast<uint8_t>(drive_letter)))), tree(root)
    {
    }

    std::string pack_host_path(const DosDir& dir) const
    {
        return join_host_path(tree.host_path(dir.host), dir.pack.front());
    }

    // The pack and folder of a directory inside a pack; no tree when the way is gone.
    PackPlace place(const DosDir& dir)
    {
        PackPlace p{packs->open(pack_host_path(dir)), 0};
        for (size_t i = 1; p.tree && i < dir.pack.size(); ++i) {
            const PackNode* node = p.tree->folder(p.folder).find_long(dir.pack[i]);
            if (!node) {
                p.tree.reset();
            } else if (node->folder >= 0) {
                p.folder = node->folder;
            } else {
                UnpackError error;
                p.tree = p.tree->nested(node->member, error);
                p.folder = 0;
            }
        }
        return p;
    }

    // Moves `dir` through `parts`: "." stays, ".." goes up (out of a pack to where it lies,
    // never above the root), any other part must name a directory, a pack or, inside a pack,
    // a folder or a member that is a pack itself.
    uint16_t walk(DosDir& dir, std::span<const std::string_view> parts)
    {
        for (std::string_view part : parts) {
            if (part == ".")
                continue;
            if (part == "..") {
                if (!dir.pack.empty())
                    dir.pack.pop_back();
                else if (!dir.host.empty())
                    dir.host.pop_back();
                continue;
            }
            if (dir.pack.empty()) {
                std::optional<std::string> host_name = tree.find_entry(dir.host, part);
                if (!host_name)
                    return dos_error::PATH_NOT_FOUND;
                const std::string path = join_host_path(tree.host_path(dir.host), *host_name);
                struct stat st {};
                if (stat(path.c_str(), &st) != 0)
                    return dos_error::PATH_NOT_FOUND;
                if (S_ISDIR(st.st_mode))
                    dir.host.push_back(std::move(*host_name));
                else if (packs->open(path))
                    dir.pack.push_back(std::move(*host_name));
                else
                    return dos_error::PATH_NOT_FOUND;
                continue;
            }
            const PackPlace p = place(dir);
            const PackNode* node = p.tree ? find_node(*p.tree, p.folder, part) : nullptr;
            if (!node)
                return dos_error::PATH_NOT_FOUND;
            if (node->member >= 0) {
                UnpackError error;
                if (!p.tree->nested(node->member, error))
                    return dos_error::PATH_NOT_FOUND;
            }
            dir.pack.push_back(node->long_name);
        }
        return dos_error::NONE;
    }

    static const PackNode* find_node(const PackTree& pack, int folder, std::string_view part)
    {
        const std::optional<FcbName> fcb = fcb_name(part, false);
        if (!fcb || (*fcb)[0] == '.')
            return nullptr;
        return pack.folder(folder).find_short(fcb_to_string(*fcb));
    }

    // Splits `path` into the directory it names (walked) and its last part.
    uint16_t resolve_parent(std::string_view path, DosDir& dir, std::string_view& last)
    {
        DosPath dos_path;
        if (!split_dos_path(path, drive, dos_path))
            return dos_error::PATH_NOT_FOUND;
        last = dos_path.parts.back();
        dir = dos_path.absolute ? DosDir{} : cwd;
        const std::span<const std::string_view> parts(dos_path.parts);
        return walk(dir, parts.first(parts.size() - 1));
    }

    OpenFile* file(uint16_t handle)
    {
        if (handle < FIRST_HANDLE || handle >= FIRST_HANDLE + MAX_OPEN_FILES)
            return nullptr;
        OpenFile& f = files[handle - FIRST_HANDLE];
        return f.is_open() ? &f : nullptr;
    }

    OpenFile* free_slot()
    {
        const auto slot = std::find_if(files.begin(), files.end(),
                                       [](const OpenFile& f) { return !f.is_open(); });
        return slot == files.end() ? nullptr : &*slot;
    }

    uint16_t handle_of(const OpenFile* f) const
    {
        return static_cast<uint16_t>(FIRST_HANDLE + (f - files.data()));
    }

    uint16_t open_member(const DosDir& dir, std::string_view last, uint16_t& handle)
    {
        const PackPlace p = place(dir);
        if (!p.tree)
            return dos_error::PATH_NOT_FOUND;
        const PackNode* node = find_node(*p.tree, p.folder, last);
        if (!node)
            return dos_error::FILE_NOT_FOUND;
        if (node->member < 0)
            return dos_error::ACCESS_DENIED;  // a folder
        OpenFile* slot = free_slot();
        if (!slot)
            return dos_error::TOO_MANY_OPEN_FILES;
        std::shared_ptr<const std::vector<uint8_t>> bytes;
        const UnpackError error = p.tree->member_bytes(node->member, bytes);
        if (error != UnpackError::NONE) {
            fault = {error, node->short_name, p.tree->entry(node->member).method};
            return dos_error::ACCESS_DENIED;
        }
        *slot = OpenFile{-1, std::move(bytes), 0};
        handle = handle_of(slot);
        return dos_error::NONE;
    }

    char drive;
    HostTree tree;
    std::shared_ptr<PackCache> packs = std::make_shared<PackCache>();
    DosDir cwd;
    bool packs_as_directories = false;
    PackFault fault;
    std::array<OpenFile, MAX_OPEN_FILES> files {};
};

Dos::Dos(char drive, std::string root, const std::string& start_dir)
    : m_state(std::make_unique<State>(drive, root))
{
    // A start directory outside the root, or one DOS cannot name, leaves DOS at the deepest
    // directory on its way that it can: the root at worst.
    State& s = *m_state;
    s.cwd.host = s.tree.from_host_path(start_dir);
    // A start path that goes on into a pack file: the pack, then its folders (and packs in
    // it) by their long names, as far as they are there.
    std::error_code ec;
    const std::filesystem::path wanted = std::filesystem::absolute(start_dir, ec).lexically_normal();
    const std::filesystem::path reached(s.tree.host_path(s.cwd.host));
    auto w = wanted.begin();
    for (auto r = reached.begin(); r != reached.end() && w != wanted.end(); ++r, ++w)
        if (*r != *w)
            return;
    for (; w != wanted.end(); ++w) {
        const std::string name = w->string();
        if (name.empty())
            continue;
        DosDir next = s.cwd;
        if (next.pack.empty()) {
            const auto listing = s.tree.cache().listing(s.tree.host_path(next.host));
            if (!listing || !listing->find_host(name))
                return;
            next.pack.push_back(name);
            if (!s.packs->open(s.pack_host_path(next)))
                return;
        } else {
            const PackPlace p = s.place(next);
            const PackNode* node = p.tree ? p.tree->folder(p.folder).find_long(name) : nullptr;
            UnpackError error;
            if (!node || (node->member >= 0 && !p.tree->nested(node->member, error)))
                return;
            next.pack.push_back(name);
        }
        s.cwd = std::move(next);
    }
}

Dos::~Dos()
{
    for (OpenFile& f : m_state->files)
        if (f.fd >= 0)
            ::close(f.fd);
}

uint16_t Dos::open(std::string_view path, uint8_t mode, uint16_t& handle)
{
    handle = 0;
    // The access code in bits 0-2: 0 read, 1 write, 2 both. The sharing and inheritance bits
    // mean nothing to a single program. Nothing may ever be written, so write access is denied
    // as on a write-protected disk.
    const uint8_t access = mode & ACCESS_MODE_BITS;
    if (access == 1 || access == 2)
        return dos_error::ACCESS_DENIED;
    if (access != 0)
        return dos_error::INVALID_ACCESS;

    State& s = *m_state;
    s.fault = PackFault{};
    DosDir dir;
    std::string_view last;
    if (const uint16_t error = s.resolve_parent(path, dir, last))
        return error;
    if (last == "." || last == "..")
        return dos_error::ACCESS_DENIED;  // a directory
    if (!dir.pack.empty())
        return s.open_member(dir, last, handle);
    const std::optional<std::string> host_name = s.tree.find_entry(dir.host, last);
    if (!host_name)
        return dos_error::FILE_NOT_FOUND;
    const std::string host_path = join_host_path(s.tree.host_path(dir.host), *host_name);

    // Only regular files: opening a device node or a pipe can block or act on the device.
    struct stat st {};
    if (stat(host_path.c_str(), &st) != 0)
        return dos_error::FILE_NOT_FOUND;
    if (!S_ISREG(st.st_mode))
        return dos_error::ACCESS_DENIED;
    OpenFile* slot = s.free_slot();
    if (!slot)
        return dos_error::TOO_MANY_OPEN_FILES;

    const int fd = ::open(host_path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case ENOENT: return dos_error::FILE_NOT_FOUND;
        case EMFILE:
        case ENFILE: return dos_error::TOO_MANY_OPEN_FILES;
        default: return dos_error::ACCESS_DENIED;
        }
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // swapped since the stat above
        ::close(fd);
        return dos_error::ACCESS_DENIED;
    }
    *slot = OpenFile{fd, nullptr, 0};
    handle = s.handle_of(slot);
    return dos_error::NONE;
}

uint16_t Dos::read(uint16_t handle, std::span<uint8_t> buffer, uint16_t& count)
{
    count = 0;
    OpenFile* f = m_state->file(handle);
    if (!f)
        return dos_error::INVALID_HANDLE;
    const size_t want = static_cast<size_t>(
        std::min<int64_t>({static_cast<int64_t>(buffer.size()), MAX_READ_BYTES,
                           MAX_DOS_POSITION - f->position}));
    ssize_t got;
    if (f->bytes) {
        const size_t left = f->position < f->bytes->size() ? f->bytes->size() - f->position : 0;
        got = static_cast<ssize_t>(std::min(want, left));
        std::copy_n(f->bytes->begin() + f->position, got, buffer.begin());
    } else {
        do {
            got = pread(f->fd, buffer.data(), want, static_cast<off_t>(f->position));
        } while (got < 0 && errno == EINTR);
    }
    if (got < 0)
        return dos_error::ACCESS_DENIED;
    f->position += static_cast<uint32_t>(got);
    count = static_cast<uint16_t>(got);
    return dos_error::NONE;
}

uint16_t Dos::seek(uint16_t handle, int32_t offset, uint8_t whence, uint32_t& position)
{
    OpenFile* f = m_state->file(handle);
    if (!f)
        return dos_error::INVALID_HANDLE;
    int64_t base = 0;
    switch (whence) {
    case 0: break;
    case 1: base = f->position; break;
    case 2: {
        uint32_t end = 0;
        if (const uint16_t error = size(handle, end))
            return error;
        base = end;
        break;
    }
    default: return dos_error::INVALID_FUNCTION;
    }
    // DOS itself would wrap a position before the start round to 4 GiB; a caller can only
    // mean that as a mistake, so it is refused and the position stays.
    const int64_t target = base + offset;
    if (target < 0 || target > MAX_DOS_POSITION)
        return dos_error::INVALID_FUNCTION;
    f->position = static_cast<uint32_t>(target);
    position = f->position;
    return dos_error::NONE;
}

uint16_t Dos::size(uint16_t handle, uint32_t& size)
{
    size = 0;
    OpenFile* f = m_state->file(handle);
    if (!f)
        return dos_error::INVALID_HANDLE;
    if (f->bytes) {
        size = member_dos_size(f->bytes->size());
        return dos_error::NONE;
    }
    struct stat st {};
    if (fstat(f->fd, &st) != 0)
        return dos_error::ACCESS_DENIED;
    size = dos_size(st);
    return dos_error::NONE;
}

uint16_t Dos::close(uint16_t handle)
{
    OpenFile* f = m_state->file(handle);
    if (!f)
        return dos_error::INVALID_HANDLE;
    if (f->fd >= 0)
        ::close(f->fd);
    *f = OpenFile{};
    return dos_error::NONE;
}

uint16_t Dos::find_first(std::string_view path, uint8_t mask, DosSearch& search)
{
    search = DosSearch{};
    // A mask of exactly 08h asks for the volume label alone. The drive has none, like a disk
    // formatted without a label, so there is nothing to find.
    if (mask == dos_attr::VOLUME_LABEL)
        return dos_error::NO_MORE_FILES;

    State& s = *m_state;
    DosDir dir;
    std::string_view last;
    if (const uint16_t error = s.resolve_parent(path, dir, last))
        return error;
    std::shared_ptr<const DirListing> listing;
    PackPlace place;
    if (dir.pack.empty()) {
        // A directory that exists but cannot be listed is, to DOS, a path it cannot find: the
        // browser's scan sees the error and reports the directory as unreadable.
        listing = s.tree.cache().listing(s.tree.host_path(dir.host));
        if (!listing)
            return dos_error::PATH_NOT_FOUND;
    } else {
        place = s.place(dir);
        if (!place.tree)
            return dos_error::PATH_NOT_FOUND;
    }
    const std::optional<FcbName> pattern = fcb_name(last, true);
    if (!pattern)
        return dos_error::NO_MORE_FILES;  // a pattern no name can match

    search.listing = std::move(listing);
    search.pack = std::move(place.tree);
    search.pack_folder = place.folder;
    search.packs_as_directories = s.packs_as_directories;
    search.pattern = *pattern;
    search.mask = mask;
    search.next = dir.host.empty() && dir.pack.empty() ? 2 : 0;  // the root has no "." and ".."
    return find_next(search);
}

namespace {

const FcbName& dot_fcb(size_t i)
{
    static const FcbName DOT = *fcb_name(".", false);
    static const FcbName DOT_DOT = *fcb_name("..", false);
    return i == 0 ? DOT : DOT_DOT;
}

constexpr uint8_t ASKED_FOR = dos_attr::HIDDEN | dos_attr::SYSTEM | dos_attr::DIRECTORY;

// The next entry of a search inside a pack. Members are read-only files; a member that is a
// pack shows as a directory when packs do.
uint16_t find_next_in_pack(DosSearch& search)
{
    const PackFolder& folder = search.pack->folder(search.pack_folder);
    while (search.next < 2 + folder.nodes.size()) {
        const size_t i = search.next++;
        const PackNode* node = i >= 2 ? &folder.nodes[i - 2] : nullptr;
        if (!fcb_matches(search.pattern, node ? node->fcb : dot_fcb(i)))
            continue;
        const PackEntry* member = node && node->member >= 0 ? &search.pack->entry(node->member) : nullptr;
        const bool is_dir = !member || (search.packs_as_directories && has_pack_extension(node->long_name));
        uint8_t attributes = is_dir ? dos_attr::DIRECTORY : dos_attr::ARCHIVE | dos_attr::READ_ONLY;
        if (node && node->long_name[0] == '.')
            attributes |= dos_attr::HIDDEN;
        if (attributes & ASKED_FOR & ~search.mask)
            continue;
        search.attributes = attributes;
        search.size = member && !is_dir ? member_dos_size(member->size) : 0;
        search.date = member ? member->date : search.pack->date();
        search.time = member ? member->time : search.pack->time();
        search.name = node ? node->short_name : i == 0 ? "." : "..";
        return dos_error::NONE;
    }
    search.pack.reset();
    return dos_error::NO_MORE_FILES;
}

}  // namespace

uint16_t Dos::find_next(DosSearch& search)
{
    if (search.pack)
        return find_next_in_pack(search);
    if (!search.listing)
        return dos_error::NO_MORE_FILES;
    const DirListing& listing = *search.listing;

    while (search.next < 2 + listing.entries.size()) {
        const size_t i = search.next++;
        const DirEntry* entry = i >= 2 ? &listing.entries[i - 2] : nullptr;
        const FcbName& fcb = entry ? entry->fcb : dot_fcb(i);
        if (!fcb_matches(search.pattern, fcb))
            continue;
        const std::string host_path = entry ? join_host_path(listing.host_dir, entry->host_name)
                                      : i == 0 ? listing.host_dir
                                               : parent_host_dir(listing.host_dir);
        // Follow links as the user's tools do; a dangling link shows as an empty file.
        struct stat st {};
        if (stat(host_path.c_str(), &st) != 0 && lstat(host_path.c_str(), &st) != 0)
            continue;  // gone since the directory was read
        const bool is_pack = entry && search.packs_as_directories && S_ISREG(st.st_mode) &&
                             has_pack_extension(entry->short_name) &&
                             m_state->packs->open(host_path);
        const bool is_dir = S_ISDIR(st.st_mode) || is_pack;
        uint8_t attributes = is_dir ? dos_attr::DIRECTORY : dos_attr::ARCHIVE;
        if (entry && entry->host_name[0] == '.')
            attributes |= dos_attr::HIDDEN;
        // Read-only marks files the user may not write. A directory the user may not write to
        // still holds files to look at, and DOS never set the bit on directories: it stays off
        // there, so such directories list as plain directories.
        if (!is_dir && access(host_path.c_str(), W_OK) != 0)
            attributes |= dos_attr::READ_ONLY;
        if (attributes & ASKED_FOR & ~search.mask)
            continue;

        search.attributes = attributes;
        search.size = is_dir || !S_ISREG(st.st_mode) ? 0 : dos_size(st);
        dos_date_time(st.st_mtime, search.date, search.time);
        search.name = entry ? entry->short_name : i == 0 ? "." : "..";
        return dos_error::NONE;
    }
    search.listing.reset();
    return dos_error::NO_MORE_FILES;
}

void Dos::set_packs_as_directories(bool on)
{
    m_state->packs_as_directories = on;
}

const PackFault& Dos::pack_fault() const
{
    return m_state->fault;
}

void Dos::share_packs(std::shared_ptr<PackCache> packs)
{
    m_state->packs = std::move(packs);
}

uint64_t Dos::pack_members_unpacked() const
{
    return m_state->packs->members_unpacked();
}

char Dos::current_drive() const
{
    return m_state->drive;
}

std::string Dos::current_directory() const
{
    State& s = *m_state;
    std::string path{s.drive, ':', '\\'};
    HostDir host = s.cwd.host;
    if (!s.cwd.pack.empty())
        host.push_back(s.cwd.pack.front());
    std::vector<std::string> names = s.tree.short_names(host);
    // Inside a pack: each folder's short name, found from the top of the pack down.
    DosDir walked{s.cwd.host, {}};
    for (size_t i = 0; i < s.cwd.pack.size(); ++i) {
        walked.pack.push_back(s.cwd.pack[i]);
        if (i + 1 >= s.cwd.pack.size())
            break;
        const PackPlace p = s.place(walked);
        const PackNode* node = p.tree ? p.tree->folder(p.folder).find_long(s.cwd.pack[i + 1]) : nullptr;
        names.push_back(node ? node->short_name : dos_upper(s.cwd.pack[i + 1]));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            path += '\\';
        path += names[i];
    }
    return path;
}

std::string Dos::short_name_of(std::string_view host_name) const
{
    State& s = *m_state;
    if (!s.cwd.pack.empty())
        return {};  // a start path names a host file, never a pack's member
    std::shared_ptr<const DirListing> listing = s.tree.cache().listing(s.tree.host_path(s.cwd.host));
    const DirEntry* entry = listing ? listing->find_host(host_name) : nullptr;
    return entry ? entry->short_name : std::string{};
}

uint16_t Dos::change_directory(std::string_view path)
{
    State& s = *m_state;
    DosPath dos_path;
    if (!split_dos_path(path, s.drive, dos_path))
        return dos_error::PATH_NOT_FOUND;
    if (dos_path.parts.back().empty() && (dos_path.parts.size() > 1 || dos_path.absolute))
        dos_path.parts.pop_back();  // "ART\" is "ART"
    DosDir dir = dos_path.absolute ? DosDir{} : s.cwd;
    if (const uint16_t error = s.walk(dir, dos_path.parts))
        return error;
    // A directory the user may not list would only end the browser's next scan: it cannot be
    // entered, and the caller learns why. The root is always enterable, so there is a way back.
    if (dir.pack.empty() && !dir.host.empty() &&
        access(s.tree.host_path(dir.host).c_str(), R_OK | X_OK) != 0)
        return dos_error::ACCESS_DENIED;
    s.cwd = std::move(dir);
    return dos_error::NONE;
}

}  // namespace pc
