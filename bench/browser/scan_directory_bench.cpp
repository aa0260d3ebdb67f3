// The directory scan over a full list: 1149 files, each with a SAUCE record. "Cold" is the
// first scan after the browser is entered (a new machine: DOS reads the directory afresh, and
// every record is read); "warm" is a rescan after a view (titles come from the cache, DOS
// keeps its listing, every file is still opened for its size).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "browser/scan_directory.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace {

namespace fs = std::filesystem;

std::string sauce_file(int i)
{
    std::string body(2000, 'x');
    std::string title = "Title of piece " + std::to_string(i);
    std::string author = "Artist " + std::to_string(i % 37);
    title.resize(35, ' ');
    author.resize(20, ' ');
    std::string record = "SAUCE00" + title + author;
    record.resize(128, '\0');
    return body + record;
}

// The art pack, made once: 1148 files and "..", exactly a full list.
const fs::path& art_pack()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qm_bench_scan_" + std::to_string(getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        for (int i = 0; i < qm::MAX_ENTRIES - 1; ++i)
            std::ofstream(d / ("art" + std::to_string(i) + ".ans"), std::ios::binary) << sauce_file(i);
        // A pack that has stood a while, as the user's art does: DOS may trust its listing.
        fs::last_write_time(d, fs::file_time_type::clock::now() - std::chrono::hours(1));
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("qm_bench_scan_" + std::to_string(getpid()))); });
        return d;
    }();
    return dir;
}

struct Browser {
    explicit Browser(const fs::path& dir)
        : host({}, [](std::string_view) {}, [](std::string_view) {}),
          machine(pc::Profile{}, host, "/", dir.string()), program(machine)
    {
        qm::allocate_browser_lists(program.browser, machine.runtime());
        program.browser.current_path = machine.dos().current_directory() + "\\";
    }
    uint16_t scan() { return qm::scan_directory(program, program.browser.current_path, "*.*"); }

    host::HeadlessHost host;
    pc::Machine machine;
    qm::Program program;
};

void BM_ScanCold(benchmark::State& state)
{
    const fs::path& dir = art_pack();
    for (auto _ : state) {
        state.PauseTiming();
        auto browser = std::make_unique<Browser>(dir);
        state.ResumeTiming();
        benchmark::DoNotOptimize(browser->scan());
        state.PauseTiming();
        browser.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScanCold)->Unit(benchmark::kMillisecond);

void BM_RescanWarm(benchmark::State& state)
{
    Browser browser(art_pack());
    if (browser.scan() != qm::MAX_ENTRIES)
        state.SkipWithError("the art pack did not fill the list");
    for (auto _ : state)
        benchmark::DoNotOptimize(browser.scan());
}
BENCHMARK(BM_RescanWarm)->Unit(benchmark::kMillisecond);

}  // namespace
