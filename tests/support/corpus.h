// The shared corpus of real files that others made: where QM_CORPUS_DIR points, else the
// "shared/corpus" folder beside the source tree.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace qmtest {

// The corpus folder; empty when there is none.
std::filesystem::path corpus_dir();

// The regular files of the corpus's `kind` folder ("gif", "pcx", ...), sorted; empty when the
// folder is missing.
std::vector<std::filesystem::path> corpus_files(const std::string& kind);

// What a comparison over the corpus covered: the files it compared and why it left out each
// other one, so that a run shows its reach and a shrinking count fails.
class CorpusTally {
public:
    void compared(const std::filesystem::path& file);
    void left_out(const std::filesystem::path& file, const std::string& reason);
    int compared_count() const { return static_cast<int>(m_compared.size()); }
    // "compared 50 of 54 files; left out:" and a line a left-out file with its reason.
    std::string report() const;

private:
    std::vector<std::string> m_compared;
    std::vector<std::string> m_left_out;
};

}  // namespace qmtest
