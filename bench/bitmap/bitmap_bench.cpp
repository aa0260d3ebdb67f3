// Figures for the picture viewers and the ZIP lister: GIF decoding into the banked VESA memory
// beside giflib's decoder on the same corpus files, PCX decoding in decoded bytes a second, and
// the listing of an archive of 10,000 members.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bitmap/gif_header.h"
#include "bitmap/gif_lzw.h"
#include "bitmap/pcx_decode.h"
#include "bitmap/vesa.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "shell/program.h"
#include "zip/zip_listing.h"

#ifdef QM_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

namespace fs = std::filesystem;

std::vector<std::vector<uint8_t>> corpus(const std::string& kind)
{
    std::vector<std::vector<uint8_t>> files;
    for (const auto& p : qmbench::corpus_paths(kind))
        files.push_back(qmbench::read_bytes(p));
    return files;
}

// The GIFs the viewer shows (image descriptor right after the colour table, at most 1280
// wide), so that both decoders do the same work.
std::vector<std::vector<uint8_t>> viewable_gifs()
{
    std::vector<std::vector<uint8_t>> out;
    auto gif = std::make_unique<qm::GifState>();
    for (auto& f : corpus("gif")) {
        qm::ByteFeed feed(f);
        if (qm::gif_read_header(*gif, feed) == 0 && gif->image_width() <= qm::GIF_ROW_BUFFER_PIXELS)
            out.push_back(std::move(f));
    }
    return out;
}

using qmbench::BenchMachine;

void BM_GifDecodeToVesa(benchmark::State& state)
{
    auto files = viewable_gifs();
    if (files.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    auto m = std::make_unique<BenchMachine>();
    qm::Program& p = m->program;
    qm::vesa_init(p, 0x107);
    int64_t pixels = 0;
    for (auto _ : state) {
        for (const auto& f : files) {
            qm::ByteFeed feed(f);
            qm::gif_read_header(p.gif, feed);
            qm::LzwImage image{p.gif.image_width(), p.gif.image_height(), p.gif.interlaced};
            qm::lzw_decode_image(p.gif.tables, feed, image, [&](uint16_t row, std::span<const uint8_t> px) {
                const auto last = static_cast<uint16_t>(px.size() - 1);
                if (!qm::vesa_put_line(p, 0, row, last, px.data()))
                    for (uint16_t x = 0; x <= last; ++x)
                        qm::vesa_put_pixel(p, x, row, px[x]);
                pixels += static_cast<int64_t>(px.size());
            });
        }
    }
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_GifDecodeToVesa)->Unit(benchmark::kMillisecond);

#ifdef QM_HAVE_GIFLIB
struct MemoryRead {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

int read_memory(GifFileType* gif, GifByteType* out, int n)
{
    auto* m = static_cast<MemoryRead*>(gif->UserData);
    size_t k = std::min(static_cast<size_t>(n), m->bytes->size() - m->pos);
    std::copy_n(m->bytes->data() + m->pos, k, out);
    m->pos += k;
    return static_cast<int>(k);
}

// giflib's decoder on the first image of the same files, row by row into a buffer.
void BM_GiflibDecode(benchmark::State& state)
{
    auto files = viewable_gifs();
    if (files.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    std::vector<GifPixelType> row(65536);
    int64_t pixels = 0;
    for (auto _ : state) {
        for (const auto& f : files) {
            MemoryRead m{&f, 0};
            int error = 0;
            GifFileType* gif = DGifOpen(&m, read_memory, &error);
            if (!gif)
                continue;
            GifRecordType type;
            while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
                if (type == IMAGE_DESC_RECORD_TYPE) {
                    if (DGifGetImageDesc(gif) != GIF_OK)
                        break;
                    for (int y = 0; y < gif->Image.Height; ++y)
                        if (DGifGetLine(gif, row.data(), gif->Image.Width) != GIF_OK)
                            break;
                    pixels += int64_t{gif->Image.Width} * gif->Image.Height;
                    break;
                }
                if (type == EXTENSION_RECORD_TYPE) {
                    int code;
                    GifByteType* ext;
                    DGifGetExtension(gif, &code, &ext);
                    while (ext)
                        DGifGetExtensionNext(gif, &ext);
                }
            }
            DGifCloseFile(gif, &error);
        }
    }
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_GiflibDecode)->Unit(benchmark::kMillisecond);
#endif

void BM_PcxDecode(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> files;
    for (auto& f : corpus("pcx"))
        if (f.size() > qm::PCX_HEADER_BYTES && qm::pcx_header_ok(qm::parse_pcx_header(f)))
            files.push_back(std::move(f));
    if (files.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    auto picture = std::make_unique<std::array<uint8_t, qm::PCX_PICTURE_BYTES>>();
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& f : files) {
            qm::ByteFeed feed(std::span<const uint8_t>(f).subspan(qm::PCX_HEADER_BYTES));
            bytes += static_cast<int64_t>(qm::pcx_decode(feed, qm::parse_pcx_header(f), *picture));
        }
        benchmark::DoNotOptimize(picture->data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PcxDecode);

std::vector<uint8_t> archive_of(int members)
{
    std::vector<uint8_t> z;
    auto u16 = [&](uint32_t v) {
        z.push_back(static_cast<uint8_t>(v));
        z.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    auto name = [](int i) { return "FILE" + std::to_string(i) + ".TXT"; };
    for (int i = 0; i < members; ++i) {
        u32(0x04034b50);
        for (int k = 0; k < 7; ++k)
            u16(0);
        u32(0);  // compressed size
        u32(0);
        u16(static_cast<uint32_t>(name(i).size()));
        u16(0);
        for (char c : name(i))
            z.push_back(static_cast<uint8_t>(c));
    }
    for (int i = 0; i < members; ++i) {
        u32(0x02014b50);
        u16(20);
        u16(20);
        u16(0);
        u16(8);
        u16(0x7000);
        u16(0x1c6f);
        u32(0x12345678u + static_cast<uint32_t>(i));
        u32(1000);
        u32(static_cast<uint32_t>(4000 + i));
        u16(static_cast<uint32_t>(name(i).size()));
        for (int k = 0; k < 4; ++k)
            u16(0);
        u32(0x20);
        u32(0);
        for (char c : name(i))
            z.push_back(static_cast<uint8_t>(c));
    }
    return z;
}

void BM_ZipList10000(benchmark::State& state)
{
    std::vector<uint8_t> z = archive_of(10000);
    size_t lines = 0;
    for (auto _ : state) {
        qm::ZipMemorySource source(z);
        qm::zip_listing(source, [&](std::string_view line) { lines += line.size(); });
    }
    benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_ZipList10000)->Unit(benchmark::kMillisecond);

}  // namespace
