// How fast the ANSI emulator renders real art into the 32 KB virtual screen: every file of the
// corpus (the project's samples when there is no corpus), up to its Ctrl-Z, from (1, 1).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "textview/ansi.h"
#include "textview/text_file.h"
#include "textview/text_view.h"

namespace {

std::vector<std::string> load_art()
{
    std::vector<std::string> files;
    for (const char* dir : {QM_CORPUS_DIR "/ans", QM_SOURCE_DIR "/samples"}) {
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes = bytes.substr(0, bytes.find('\x1a'));
            files.push_back(std::move(bytes));
        }
        if (!files.empty())
            break;
    }
    return files;
}

const std::vector<std::string>& art()
{
    static const std::vector<std::string> files = load_art();
    return files;
}

void BM_AnsiWrite(benchmark::State& state)
{
    std::vector<uint8_t> screen(qm::ANSI_SCREEN_BYTES);
    qm::AnsiState ansi;
    ansi.screen = screen;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& file : art()) {
            ansi.attribute = 0x07;
            ansi.max_row = 0;
            qm::ansi_set_cursor(ansi, 1, 1);
            qm::ansi_write(ansi, file);
            bytes += file.size();
        }
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_AnsiWrite);

// The viewer's way: chunks of at most 255 bytes, CR line ends skipped, the 204-row limit.
void BM_RenderTextFile(benchmark::State& state)
{
    std::vector<uint8_t> screen(qm::ANSI_SCREEN_BYTES);
    qm::AnsiState ansi;
    ansi.screen = screen;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& file : art()) {
            // Counts what the viewer actually read: it stops at the row limit.
            size_t read = 0;
            const std::span<const uint8_t> contents(reinterpret_cast<const uint8_t*>(file.data()),
                                                    file.size());
            qm::TextFile text(
                [&read, source = qm::bytes_source(contents)](std::span<uint8_t> buffer) mutable {
                    const size_t n = source(buffer);
                    read += n;
                    return n;
                });
            qm::render_text_file(ansi, text);
            bytes += read;
        }
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_RenderTextFile);

}  // namespace
