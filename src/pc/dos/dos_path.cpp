// Resolving DOS names to host names goes through the directory listings, because only the
// listing knows which host name hides behind an alias such as LONGNA~1.ANS.
#include "pc/dos/dos_path.h"

#include <sys/stat.h>

#include <filesystem>

#include "pc/dos/dos.h"
#include "pc/dos/short_names.h"
#include "util/cp437.h"

namespace pc {

namespace {

bool is_directory(const std::string& host_path)
{
    struct stat st {};
    return stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string normal_absolute(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec)
        p = path;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s.empty() ? "/" : s;
}

}  // namespace

bool split_dos_path(std::string_view path, char drive, DosPath& out)
{
    out = {};
    if (path.size() >= 2 && path[1] == ':') {
        if (dos_upper(static_cast<uint8_t>(path[0])) != dos_upper(static_cast<uint8_t>(drive)))
            return false;
        path.remove_prefix(2);
        if (path.empty()) {
            out.parts.push_back(".");
            return true;
        }
    }
    if (path.empty())
        return false;
    if (path[0] == '\\' || path[0] == '/') {
        out.absolute = true;
        path.remove_prefix(1);
    }
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            out.parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return true;
}

HostTree::HostTree(const std::string& root) : m_root(normal_absolute(root)) {}

std::string HostTree::host_path(const HostDir& dir) const
{
    std::string path = m_root;
    for (const std::string& name : dir)
        path = join_host_path(path, name);
    return path;
}

uint16_t HostTree::walk(HostDir& dir, std::span<const std::string_view> parts)
{
    for (std::string_view part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!dir.empty())
                dir.pop_back();
            continue;
        }
        std::optional<std::string> host_name = find_entry(dir, part);
        if (!host_name)
            return dos_error::PATH_NOT_FOUND;
        dir.push_back(std::move(*host_name));
        if (!is_directory(host_path(dir)))
            return dos_error::PATH_NOT_FOUND;
    }
    return dos_error::NONE;
}

std::optional<std::string> HostTree::find_entry(const HostDir& dir, std::string_view part)
{
    const std::optional<FcbName> fcb = fcb_name(part, false);
    if (!fcb || (*fcb)[0] == '.')
        return std::nullopt;
    const std::string name = fcb_to_string(*fcb);
    const std::string dir_path = host_path(dir);
    if (const auto listing = m_cache.listing(dir_path)) {
        if (const DirEntry* entry = listing->find_short(name))
            return entry->host_name;
        return std::nullopt;
    }
    // A directory we may enter but not list (execute permission without read): aliases are
    // out of reach, but a name that is its own DOS name can still be tried in both cases.
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const std::string& candidate : {util::cp437_to_utf8(name), util::cp437_to_utf8(lower)}) {
        struct stat st {};
        if (lstat(join_host_path(dir_path, candidate).c_str(), &st) == 0 &&
            valid_short_name(candidate) == name)
            return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> HostTree::short_names(const HostDir& dir)
{
    std::vector<std::string> names;
    HostDir parent;
    for (const std::string& host_name : dir) {
        const auto listing = m_cache.listing(host_path(parent));
        const DirEntry* entry = listing ? listing->find_host(host_name) : nullptr;
        if (entry)
            names.push_back(entry->short_name);
        else
            names.push_back(valid_short_name(host_name).value_or(dos_upper(host_name)));
        parent.push_back(host_name);
    }
    return names;
}

HostDir HostTree::from_host_path(const std::string& host_path_text)
{
    const std::filesystem::path path(normal_absolute(host_path_text));
    const std::filesystem::path root(m_root);
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty())
            continue;  // the empty name after a trailing separator
        if (p == path.end() || *p != *r)
            return {};
    }
    HostDir dir;
    for (; p != path.end(); ++p) {
        if (p->empty())
            continue;
        const std::string name = p->string();
        const auto listing = m_cache.listing(this->host_path(dir));
        // Without a listing only a name that is its own DOS name can be named.
        if (listing ? !listing->find_host(name) : !valid_short_name(name))
            break;
        dir.push_back(name);
        if (!is_directory(this->host_path(dir))) {
            dir.pop_back();
            break;
        }
    }
    return dir;
}

}  // namespace pc
