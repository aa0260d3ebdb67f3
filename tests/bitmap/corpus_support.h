// Finding the shared corpus of real files and running the independent decoders beside the
// tests: the corpus lies in a "shared/corpus" folder above the source tree (or where
// QM_CORPUS_DIR points); the tools run only where they are installed.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qm::test {

inline std::filesystem::path corpus_dir()
{
    if (const char* env = std::getenv("QM_CORPUS_DIR"))
        return env;
#ifdef QM_CORPUS_DIR
    if (std::filesystem::is_directory(QM_CORPUS_DIR))
        return QM_CORPUS_DIR;
#endif
    for (auto start : {std::filesystem::absolute(__FILE__), std::filesystem::current_path()}) {
        for (auto p = start; ; p = p.parent_path()) {
            auto candidate = p / "shared" / "corpus";
            if (std::filesystem::is_directory(candidate))
                return candidate;
            if (p == p.parent_path())
                break;
        }
    }
    return {};
}

inline std::vector<std::filesystem::path> corpus_files(const std::string& kind)
{
    std::vector<std::filesystem::path> files;
    auto dir = corpus_dir();
    if (dir.empty() || !std::filesystem::is_directory(dir / kind))
        return files;
    for (const auto& e : std::filesystem::directory_iterator(dir / kind))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

inline std::vector<uint8_t> read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool have_tool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The standard output of `command`, or nothing when it fails.
inline std::vector<uint8_t> run_capture(const std::string& command, bool* ok = nullptr)
{
    std::vector<uint8_t> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (ok)
            *ok = false;
        return out;
    }
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.insert(out.end(), buf, buf + n);
    int status = pclose(pipe);
    if (ok)
        *ok = status == 0;
    return out;
}

inline std::string shell_quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace qm::test
