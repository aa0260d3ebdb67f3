#include "support/corpus.h"

#include <algorithm>
#include <cstdlib>

namespace qmtest {

namespace fs = std::filesystem;

fs::path corpus_dir()
{
    if (const char* env = std::getenv("QM_CORPUS_DIR"))
        return env;
    if (fs::is_directory(QM_CORPUS_DIR))
        return QM_CORPUS_DIR;
    // A source tree or build that moved: look for the folder above either.
    std::error_code ec;
    for (const fs::path& start : {fs::absolute(__FILE__, ec), fs::current_path(ec)}) {
        for (fs::path p = start; !p.empty(); p = p.parent_path()) {
            if (fs::is_directory(p / "shared" / "corpus"))
                return p / "shared" / "corpus";
            if (p == p.parent_path())
                break;
        }
    }
    return {};
}

std::vector<fs::path> corpus_files(const std::string& kind)
{
    std::vector<fs::path> files;
    const fs::path dir = corpus_dir();
    if (dir.empty() || !fs::is_directory(dir / kind))
        return files;
    for (const auto& e : fs::directory_iterator(dir / kind))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace qmtest
