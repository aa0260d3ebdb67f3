// The RIP viewer and the graphics library: corpus files drawn end to end (median and slowest),
// and the fill rates of flood fill and pattern fill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "host/headless/headless_host.h"
#include "pc/graph/graph.h"
#include "pc/machine.h"
#include "rip/rip_view.h"
#include "shell/program.h"

namespace {

std::filesystem::path corpus_rip_dir()
{
    const char* dir = std::getenv("QM_CORPUS_DIR");
    return std::filesystem::path(dir ? dir : QM_BENCH_CORPUS_DIR) / "rip";
}

struct Viewer {
    host::HeadlessHost front{{}, [](std::string_view) {}, [](std::string_view) {}};
    pc::Machine machine;
    qm::Program program{machine};

    explicit Viewer(const std::string& dir) : machine(pc::Profile{}, front, "/", dir)
    {
        qm::rip_register_driver(program);
    }
    void view(const std::string& name)
    {
        machine.keyboard().push(13, 0x1c);
        qm::rip_view(program, name);
    }
};

// Every corpus file drawn once per iteration; the counters give the median and the slowest
// file's time for one view (mode set, drawing, key, text mode).
void BM_RipCorpusViews(benchmark::State& state)
{
    std::filesystem::path dir = corpus_rip_dir();
    if (!std::filesystem::is_directory(dir)) {
        state.SkipWithError("no corpus");
        return;
    }
    Viewer v(dir.string());
    std::vector<std::string> names;
    pc::DosSearch search;
    for (uint16_t e = v.machine.dos().find_first("*.RIP", pc::dos_attr::ARCHIVE, search); e == 0;
         e = v.machine.dos().find_next(search))
        names.push_back(search.name);
    std::vector<double> best(names.size(), 1e9);
    for (auto _ : state) {
        for (size_t i = 0; i < names.size(); ++i) {
            auto start = std::chrono::steady_clock::now();
            v.view(names[i]);
            std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
            best[i] = std::min(best[i], ms.count());
        }
    }
    std::vector<double> sorted = best;
    std::sort(sorted.begin(), sorted.end());
    size_t slowest = static_cast<size_t>(std::max_element(best.begin(), best.end()) - best.begin());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["slowest_ms"] = sorted.back();
    state.SetLabel("slowest: " + names[slowest]);
}
BENCHMARK(BM_RipCorpusViews)->Unit(benchmark::kMillisecond)->Iterations(3);

struct ScreenDevice : pc::GraphDevice {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(pc::SCREEN_PIXELS);
    int detect_adapter() override { return 9; }
    uint8_t video_mode() override { return 3; }
    void set_video_mode(uint8_t) override {}
    std::span<uint8_t> screen() override { return pixels; }
    void set_palette_register(int, uint8_t) override {}
    pc::FileStatus read_file(std::string_view, std::vector<uint8_t>&) override
    {
        return pc::FileStatus::not_found;
    }
};

struct BenchGraph {
    ScreenDevice device;
    pc::Graph graph{device};
    BenchGraph()
    {
        graph.RegisterBGIdriver(pc::egavga_driver_image());
        int driver = 9, mode = 2;
        graph.InitGraph(driver, mode, "");
    }
};

// A flood fill of the whole screen around a circle, alternating the fill colour so that every
// pass fills every pixel again.
void BM_FloodFill(benchmark::State& state)
{
    BenchGraph g;
    g.graph.SetColor(15);
    g.graph.Circle(320, 240, 100);
    int pattern = static_cast<int>(state.range(0));
    int colour = 1;
    for (auto _ : state) {
        g.graph.SetFillStyle(pattern, colour);
        g.graph.FloodFill(0, 0, 15);
        colour = colour == 1 ? 2 : 1;
    }
    state.SetItemsProcessed(state.iterations() * (pc::SCREEN_PIXELS - 31400));
}
BENCHMARK(BM_FloodFill)->Arg(1)->Arg(7);

void BM_PatternBar(benchmark::State& state)
{
    BenchGraph g;
    g.graph.SetFillStyle(static_cast<int>(state.range(0)), 4);
    for (auto _ : state)
        g.graph.Bar(0, 0, 639, 479);
    state.SetItemsProcessed(state.iterations() * pc::SCREEN_PIXELS);
}
BENCHMARK(BM_PatternBar)->Arg(1)->Arg(7);

}  // namespace
