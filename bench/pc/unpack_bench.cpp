// Each pack decoder in unpacked megabytes a second, beside Info-ZIP's `unzip -p` on the same
// members (a whole process a round, so its figure includes starting up, as a user's would).
// The members: the corpus's shrunk, reduced, imploded and deflated packs, and a bzip2 pack
// made here from the corpus's largest document. Debian's unzip has no reduce: that row has
// no peer.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "pc/dos/pack/unpack.h"
#include "pc/dos/pack/zip_directory.h"

namespace {

namespace fs = std::filesystem;

fs::path corpus_zip_dir()
{
    return qmbench::corpus_dir() / "zip";
}

std::vector<uint8_t> read_all(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Pack {
    fs::path path;
    std::vector<uint8_t> bytes;
    pc::PackDirectory dir;
};

// The packs whose members use `method` (the bzip2 one written to a temporary file).
std::vector<Pack> packs_of(uint16_t method)
{
    std::vector<Pack> out;
    std::vector<fs::path> paths;
    if (method == pc::zip_method::BZIP2) {
        static const fs::path made = [] {
            const fs::path p = fs::temp_directory_path() / ("qm_bench_bzip2_" + std::to_string(getpid()) + ".zip");
            const std::string cmd = "cd " + fs::temp_directory_path().string() +
                                    " && python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_BZIP2); "
                                    "src=zipfile.ZipFile(sys.argv[2]); z.writestr('DOC.PRN', src.read('RIPSCRIP.PRN')); z.close()\" " +
                                    p.string() + " " + (corpus_zip_dir() / "RIPSC200.ZIP").string();
            if (std::system(cmd.c_str()) != 0)
                return fs::path();
            return p;
        }();
        if (!made.empty())
            paths.push_back(made);
    } else if (fs::is_directory(corpus_zip_dir())) {
        for (const auto& e : fs::directory_iterator(corpus_zip_dir()))
            paths.push_back(e.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
        Pack pack{p, read_all(p), {}};
        if (!pc::read_pack_directory(pc::MemoryPackSource(pack.bytes), pack.dir))
            continue;
        const bool uses = std::any_of(pack.dir.entries.begin(), pack.dir.entries.end(),
                                      [&](const pc::PackEntry& e) { return e.method == method; });
        if (uses)
            out.push_back(std::move(pack));
    }
    return out;
}

bool is_method(uint16_t method, uint16_t want)
{
    if (want == pc::zip_method::REDUCED_1)
        return method >= pc::zip_method::REDUCED_1 && method <= pc::zip_method::REDUCED_4;
    return method == want;
}

void BM_Unpack(benchmark::State& state)
{
    const auto method = static_cast<uint16_t>(state.range(0));
    const std::vector<Pack> packs = packs_of(method == pc::zip_method::REDUCED_1 ? pc::zip_method::REDUCED_4 : method);
    if (packs.empty()) {
        state.SkipWithError("no packs of this method");
        return;
    }
    int64_t bytes = 0;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        for (const Pack& p : packs) {
            const pc::MemoryPackSource source(p.bytes);
            for (const pc::PackEntry& e : p.dir.entries) {
                if (!is_method(e.method, method))
                    continue;
                if (pc::unpack_entry(source, e, out) != pc::UnpackError::NONE) {
                    state.SkipWithError("member did not unpack");
                    return;
                }
                bytes += static_cast<int64_t>(out.size());
            }
        }
    }
    state.SetBytesProcessed(bytes);
    state.SetLabel(method == pc::zip_method::REDUCED_1 ? "Reduced (factor 4)"
                                                       : std::string(pc::method_name(method)));
}

// unzip -p of the same members, written to /dev/null.
void BM_UnzipP(benchmark::State& state)
{
    const auto method = static_cast<uint16_t>(state.range(0));
    const std::vector<Pack> packs = packs_of(method);
    if (packs.empty() || std::system("command -v unzip >/dev/null 2>&1") != 0) {
        state.SkipWithError("no packs or no unzip");
        return;
    }
    std::vector<std::string> commands;
    int64_t round_bytes = 0;
    for (const Pack& p : packs) {
        std::string cmd = "unzip -p -qq '" + p.path.string() + "'";
        for (const pc::PackEntry& e : p.dir.entries)
            if (e.method == method) {
                cmd += " '" + e.name + "'";
                round_bytes += static_cast<int64_t>(e.size);
            }
        commands.push_back(cmd + " >/dev/null 2>&1");
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& c : commands)
            if (std::system(c.c_str()) != 0) {
                state.SkipWithError("unzip failed");
                return;
            }
        bytes += round_bytes;
    }
    state.SetBytesProcessed(bytes);
    state.SetLabel("unzip -p " + std::string(pc::method_name(method)));
}

}  // namespace

BENCHMARK(BM_Unpack)->Arg(pc::zip_method::SHRUNK)->Arg(pc::zip_method::REDUCED_1)
    ->Arg(pc::zip_method::IMPLODED)->Arg(pc::zip_method::DEFLATED)->Arg(pc::zip_method::BZIP2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnzipP)->Arg(pc::zip_method::SHRUNK)->Arg(pc::zip_method::IMPLODED)
    ->Arg(pc::zip_method::DEFLATED)->Arg(pc::zip_method::BZIP2)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
