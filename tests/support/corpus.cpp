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

void CorpusTally::compared(const fs::path& file)
{
    m_compared.push_back(file.filename().string());
}

void CorpusTally::left_out(const fs::path& file, const std::string& reason)
{
    m_left_out.push_back(file.filename().string() + ": " + reason);
}

std::string CorpusTally::report() const
{
    std::string text = "compared " + std::to_string(m_compared.size()) + " of " +
                       std::to_string(m_compared.size() + m_left_out.size()) + " files";
    if (!m_left_out.empty())
        text += "; left out:";
    for (const std::string& line : m_left_out)
        text += "\n  " + line;
    return text + "\n";
}

}  // namespace qmtest
