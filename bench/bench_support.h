// What several benchmarks share: the art corpus, and a headless machine with the program on it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace qmbench {

// The shared art corpus: $QM_CORPUS_DIR, else the one beside the checkout.
inline std::filesystem::path corpus_dir()
{
    const char* env = std::getenv("QM_CORPUS_DIR");
    return env ? std::filesystem::path(env) : std::filesystem::path(QM_BENCH_CORPUS_DIR);
}

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of the corpus folder `kind`, sorted by name (none without a corpus).
inline std::vector<std::filesystem::path> corpus_paths(const std::string& kind)
{
    std::vector<std::filesystem::path> paths;
    const std::filesystem::path dir = corpus_dir() / kind;
    if (!std::filesystem::is_directory(dir))
        return paths;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The program on a headless machine that starts in the temporary directory.
struct BenchMachine {
    BenchMachine()
        : front({}, [](std::string_view) {}, [](std::string_view) {}),
          machine(pc::Profile{}, front, "/", std::filesystem::temp_directory_path().string()), program(machine)
    {
    }
    host::HeadlessHost front;
    pc::Machine machine;
    qm::Program program;
};

}  // namespace qmbench
