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

}  // namespace qmtest
