// DOS directory search over a full browser list: 1149 entries with long host names, so every
// one needs an alias. The goal is a search (find first + 1149 find next) well under 15 ms warm.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pc/dos/dos.h"
#include "pc/dos/short_names.h"

namespace {

constexpr int ENTRIES = 1149;

std::string host_name(int i)
{
    char name[64];
    std::snprintf(name, sizeof name, "long picture name %04d.ans", i);
    return name;
}

// One directory for the whole run, stamped in the past so that its listing is trusted.
class BenchTree {
public:
    BenchTree()
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("qm_dos_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root / "art");
        for (int i = 0; i < ENTRIES; ++i)
            std::ofstream(m_root / "art" / host_name(i)) << "x";
        const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        utimensat(AT_FDCWD, (m_root / "art").c_str(), old, 0);
    }
    ~BenchTree() { std::filesystem::remove_all(m_root); }
    std::string root() const { return m_root.string(); }
    std::string art() const { return (m_root / "art").string(); }

private:
    std::filesystem::path m_root;
};

BenchTree& tree()
{
    static BenchTree t;
    return t;
}

void BM_DosSearch1149(benchmark::State& state)
{
    pc::Dos dos('C', tree().root(), tree().art());
    for (auto _ : state) {
        pc::DosSearch search;
        int count = 0;
        for (uint16_t e = dos.find_first("*.*", pc::dos_attr::ANY_FILE, search); e == 0;
             e = dos.find_next(search))
            ++count;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_DosSearch1149)->Unit(benchmark::kMillisecond);

// What the browser's file pass does: every file found is opened for its size and closed.
void BM_DosSearchOpenSize1149(benchmark::State& state)
{
    pc::Dos dos('C', tree().root(), tree().art());
    for (auto _ : state) {
        pc::DosSearch search;
        uint32_t total = 0;
        for (uint16_t e = dos.find_first("*.*", pc::dos_attr::ANY_FILE, search); e == 0;
             e = dos.find_next(search)) {
            uint16_t handle = 0;
            if (dos.open(search.name, 0, handle) == 0) {
                uint32_t size = 0;
                dos.size(handle, size);
                total += size;
                dos.close(handle);
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_DosSearchOpenSize1149)->Unit(benchmark::kMillisecond);

// A cold directory: the aliases of 1149 long names.
void BM_AssignShortNames1149(benchmark::State& state)
{
    std::vector<std::string> names;
    for (int i = 0; i < ENTRIES; ++i)
        names.push_back(host_name(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(pc::assign_short_names(names));
}
BENCHMARK(BM_AssignShortNames1149)->Unit(benchmark::kMillisecond);

}  // namespace
