#include "host/start_path.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "pc/dos/pack_tree.h"

namespace host {

namespace fs = std::filesystem;

bool is_program_parameter(std::string_view word)
{
    if (word.size() < 2 || word[0] != '/' || word[1] == '/')
        return false;
    const size_t second = word.find('/', 1);
    if (second == std::string_view::npos)
        return true;
    struct stat st {};
    return ::stat(std::string(word.substr(0, second)).c_str(), &st) != 0;
}

std::string resolve_start_path(const std::string& path, StartPlace& out)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        return path + ": no such file or directory";
    if (fs::is_directory(status)) {
        const fs::path dir = fs::canonical(path, ec);
        if (ec)
            return path + ": cannot open the directory";
        out = {dir.string(), {}};
        return {};
    }
    // A ZIP pack is a directory of the machine's disk: it is opened as one, in either mode.
    if (pc::is_pack_file(path)) {
        const fs::path pack = fs::canonical(path, ec);
        if (!ec) {
            out = {pack.string(), {}};
            return {};
        }
    }
    // The file keeps the name it has in its directory (a link is opened as the link), so the
    // browser finds it in the listing of the directory that holds it.
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    const fs::path dir = fs::canonical(absolute.parent_path(), ec);
    if (ec || absolute.filename().empty())
        return path + ": cannot open its directory";
    out = {dir.string(), absolute.filename().string()};
    return {};
}

}  // namespace host
