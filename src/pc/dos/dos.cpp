// DOS's handle and search services over POSIX. Files are opened read-only and read with
// pread; nothing here creates, changes or removes anything on the host.
#include "pc/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "pc/dos/dos_path.h"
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
    int fd = -1;
    uint32_t position = 0;
};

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

    // Splits `path` into the directory it names (walked) and its last part.
    uint16_t resolve_parent(std::string_view path, HostDir& dir, std::string_view& last)
    {
        DosPath dos_path;
        if (!split_dos_path(path, drive, dos_path))
            return dos_error::PATH_NOT_FOUND;
        last = dos_path.parts.back();
        dir = dos_path.absolute ? HostDir{} : cwd;
        const std::span<const std::string_view> parts(dos_path.parts);
        return tree.walk(dir, parts.first(parts.size() - 1));
    }

    OpenFile* file(uint16_t handle)
    {
        if (handle < FIRST_HANDLE || handle >= FIRST_HANDLE + MAX_OPEN_FILES)
            return nullptr;
        OpenFile& f = files[handle - FIRST_HANDLE];
        return f.fd >= 0 ? &f : nullptr;
    }

    char drive;
    HostTree tree;
    HostDir cwd;
    std::array<OpenFile, MAX_OPEN_FILES> files {};
};

Dos::Dos(char drive, std::string root, const std::string& start_dir)
    : m_state(std::make_unique<State>(drive, root))
{
    // A start directory outside the root, or one DOS cannot name, leaves DOS at the deepest
    // directory on its way that it can: the root at worst.
    m_state->cwd = m_state->tree.from_host_path(start_dir);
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
    HostDir dir;
    std::string_view last;
    if (const uint16_t error = s.resolve_parent(path, dir, last))
        return error;
    if (last == "." || last == "..")
        return dos_error::ACCESS_DENIED;  // a directory
    const std::optional<std::string> host_name = s.tree.find_entry(dir, last);
    if (!host_name)
        return dos_error::FILE_NOT_FOUND;
    const std::string host_path = join_host_path(s.tree.host_path(dir), *host_name);

    // Only regular files: opening a device node or a pipe can block or act on the device.
    struct stat st {};
    if (stat(host_path.c_str(), &st) != 0)
        return dos_error::FILE_NOT_FOUND;
    if (!S_ISREG(st.st_mode))
        return dos_error::ACCESS_DENIED;
    const auto slot = std::find_if(s.files.begin(), s.files.end(),
                                   [](const OpenFile& f) { return f.fd < 0; });
    if (slot == s.files.end())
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
    *slot = OpenFile{fd, 0};
    handle = static_cast<uint16_t>(FIRST_HANDLE + (slot - s.files.begin()));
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
    do {
        got = pread(f->fd, buffer.data(), want, static_cast<off_t>(f->position));
    } while (got < 0 && errno == EINTR);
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
        struct stat st {};
        if (fstat(f->fd, &st) != 0)
            return dos_error::ACCESS_DENIED;
        base = dos_size(st);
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
    HostDir dir;
    std::string_view last;
    if (const uint16_t error = s.resolve_parent(path, dir, last))
        return error;
    // A directory that exists but cannot be listed is, to DOS, a path it cannot find: the
    // browser's scan sees the error and reports the directory as unreadable.
    std::shared_ptr<const DirListing> listing = s.tree.cache().listing(s.tree.host_path(dir));
    if (!listing)
        return dos_error::PATH_NOT_FOUND;
    const std::optional<FcbName> pattern = fcb_name(last, true);
    if (!pattern)
        return dos_error::NO_MORE_FILES;  // a pattern no name can match

    search.listing = std::move(listing);
    search.pattern = *pattern;
    search.mask = mask;
    search.next = dir.empty() ? 2 : 0;  // the root has no "." and ".."
    return find_next(search);
}

uint16_t Dos::find_next(DosSearch& search)
{
    if (!search.listing)
        return dos_error::NO_MORE_FILES;
    const DirListing& listing = *search.listing;
    static const FcbName DOT = *fcb_name(".", false);
    static const FcbName DOT_DOT = *fcb_name("..", false);

    while (search.next < 2 + listing.entries.size()) {
        const size_t i = search.next++;
        const DirEntry* entry = i >= 2 ? &listing.entries[i - 2] : nullptr;
        const FcbName& fcb = entry ? entry->fcb : i == 0 ? DOT : DOT_DOT;
        if (!fcb_matches(search.pattern, fcb))
            continue;
        const std::string host_path = entry ? join_host_path(listing.host_dir, entry->host_name)
                                      : i == 0 ? listing.host_dir
                                               : parent_host_dir(listing.host_dir);
        // Follow links as the user's tools do; a dangling link shows as an empty file.
        struct stat st {};
        if (stat(host_path.c_str(), &st) != 0 && lstat(host_path.c_str(), &st) != 0)
            continue;  // gone since the directory was read
        const bool is_dir = S_ISDIR(st.st_mode);
        uint8_t attributes = is_dir ? dos_attr::DIRECTORY : dos_attr::ARCHIVE;
        if (entry && entry->host_name[0] == '.')
            attributes |= dos_attr::HIDDEN;
        // Read-only marks files the user may not write. A directory the user may not write to
        // still holds files to look at, and DOS never set the bit on directories: it stays off
        // there, so such directories list as plain directories.
        if (!is_dir && access(host_path.c_str(), W_OK) != 0)
            attributes |= dos_attr::READ_ONLY;
        constexpr uint8_t ASKED_FOR = dos_attr::HIDDEN | dos_attr::SYSTEM | dos_attr::DIRECTORY;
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

char Dos::current_drive() const
{
    return m_state->drive;
}

std::string Dos::current_directory() const
{
    std::string path{m_state->drive, ':', '\\'};
    const std::vector<std::string> names = m_state->tree.short_names(m_state->cwd);
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            path += '\\';
        path += names[i];
    }
    return path;
}

uint16_t Dos::change_directory(std::string_view path)
{
    State& s = *m_state;
    DosPath dos_path;
    if (!split_dos_path(path, s.drive, dos_path))
        return dos_error::PATH_NOT_FOUND;
    if (dos_path.parts.back().empty() && (dos_path.parts.size() > 1 || dos_path.absolute))
        dos_path.parts.pop_back();  // "ART\" is "ART"
    HostDir dir = dos_path.absolute ? HostDir{} : s.cwd;
    if (const uint16_t error = s.tree.walk(dir, dos_path.parts))
        return error;
    // A directory the user may not list would only end the browser's next scan: it cannot be
    // entered, and the caller learns why. The root is always enterable, so there is a way back.
    if (!dir.empty() && access(s.tree.host_path(dir).c_str(), R_OK | X_OK) != 0)
        return dos_error::ACCESS_DENIED;
    s.cwd = std::move(dir);
    return dos_error::NONE;
}

}  // namespace pc
