// The text-art decoders in input bytes a second, each over the corpus files of its format
// (and XBIN both raw and compressed); the PCBoard and Avatar translation alone as well.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "textart/code_translator.h"
#include "textart/text_art_decode.h"
#include "textart/xbin_decode.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::vector<uint8_t>> files_of(qm::TextArtFormat format, int compressed = -1)
{
    std::vector<std::vector<uint8_t>> files;
    const fs::path dir = qmbench::corpus_dir() / "other";
    if (!fs::is_directory(dir))
        return files;
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(dir))
        if (qm::text_art_format_for(e.path().filename().string()) == format)
            paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (compressed >= 0 && (bytes.size() < 11 || ((bytes[10] & qm::XBIN_FLAG_COMPRESSED) != 0) != (compressed == 1)))
            continue;
        files.push_back(std::move(bytes));
    }
    return files;
}

void decode_all(benchmark::State& state, qm::TextArtFormat format, int compressed)
{
    const auto files = files_of(format, compressed);
    if (files.empty()) {
        state.SkipWithError("no corpus files");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& f : files) {
            qm::TextArtResult r = qm::decode_text_art(format, f);
            benchmark::DoNotOptimize(r.screen.cells.data());
            bytes += f.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_TextArtBin(benchmark::State& s) { decode_all(s, qm::TextArtFormat::bin, -1); }
void BM_TextArtXbinRaw(benchmark::State& s) { decode_all(s, qm::TextArtFormat::xbin, 0); }
void BM_TextArtXbinCompressed(benchmark::State& s) { decode_all(s, qm::TextArtFormat::xbin, 1); }
void BM_TextArtAdf(benchmark::State& s) { decode_all(s, qm::TextArtFormat::adf, -1); }
void BM_TextArtTundra(benchmark::State& s) { decode_all(s, qm::TextArtFormat::tundra, -1); }
void BM_TextArtPcboardRendered(benchmark::State& s) { decode_all(s, qm::TextArtFormat::pcboard, -1); }
void BM_TextArtAvatarRendered(benchmark::State& s) { decode_all(s, qm::TextArtFormat::avatar, -1); }

// IDF has no corpus file: a picture of 80 x 1000 cells, half of them in runs, is made here.
void BM_TextArtIdf(benchmark::State& state)
{
    std::vector<uint8_t> f = {4, '1', '.', '4', 0, 0, 0, 0, 79, 0, 0, 0};
    for (int i = 0; i < 40000; ++i) {
        f.insert(f.end(), {static_cast<uint8_t>('a' + i % 26), static_cast<uint8_t>(i)});
        if (i % 10 == 0)
            f.insert(f.end(), {1, 0, 4, 0, 0xdb, 0x1f});
    }
    f.resize(f.size() + 4096 + 48, 0);
    size_t bytes = 0;
    for (auto _ : state) {
        qm::TextArtResult r = qm::decode_text_art(qm::TextArtFormat::idf, f);
        benchmark::DoNotOptimize(r.screen.cells.data());
        bytes += f.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void translate_all(benchmark::State& state, qm::TextArtFormat format)
{
    const auto files = files_of(format);
    if (files.empty()) {
        state.SkipWithError("no corpus files");
        return;
    }
    size_t bytes = 0;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        for (const auto& f : files) {
            auto t = qm::make_code_translator(format);
            out.clear();
            t->translate(f, out);
            t->finish(out);
            benchmark::DoNotOptimize(out.data());
            bytes += f.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_TextArtPcboardTranslation(benchmark::State& s) { translate_all(s, qm::TextArtFormat::pcboard); }
void BM_TextArtAvatarTranslation(benchmark::State& s) { translate_all(s, qm::TextArtFormat::avatar); }

BENCHMARK(BM_TextArtBin);
BENCHMARK(BM_TextArtXbinRaw);
BENCHMARK(BM_TextArtXbinCompressed);
BENCHMARK(BM_TextArtAdf);
BENCHMARK(BM_TextArtIdf);
BENCHMARK(BM_TextArtTundra);
BENCHMARK(BM_TextArtPcboardTranslation);
BENCHMARK(BM_TextArtAvatarTranslation);
BENCHMARK(BM_TextArtPcboardRendered);
BENCHMARK(BM_TextArtAvatarRendered);

}  // namespace
