// Opening a pack as a folder tree: its directory read, every member named and sorted. A batch
// render opens the pack again for each member, so this must grow in step with the member count
// (a look-up per name, not a search of the folder).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos/pack/zip_directory.h"
#include "pc/dos/pack_tree.h"
#include "tests/pc/pack/pack_builder.h"

namespace {

// A pack of `count` small members in a few folders, with long names that all need an alias.
std::vector<uint8_t> pack_of(int count)
{
    std::vector<qm::test::PackMember> members;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "folder %d/long picture name %05d.ans", i % 4, i);
        members.push_back(qm::test::stored_member(name, {'x'}));
    }
    return qm::test::make_pack(members);
}

void BM_PackTreeOpen(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = pack_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto tree = pc::PackTree::open(std::make_unique<pc::MemoryPackSource>(bytes), 0, 0);
        benchmark::DoNotOptimize(tree.get());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PackTreeOpen)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
