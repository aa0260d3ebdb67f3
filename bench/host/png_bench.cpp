// What a snapshot costs: real screens (an ANSI file on the 720x400 text screen, a GIF in the
// 1280x1024 VESA mode) written as PNG with the writer's settings, beside the other settings
// that were measured to choose them and beside the 24-bit RGB image written before.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bitmap/gif_header.h"
#include "bitmap/gif_lzw.h"
#include "bitmap/vesa.h"
#include "host/headless/headless_host.h"
#include "host/png_writer.h"
#include "pc/machine.h"
#include "pc/video/frame.h"
#include "shell/program.h"
#include "textview/ansi.h"

namespace {

namespace fs = std::filesystem;

// The first file of a corpus folder, by name, that `accept` takes.
template <typename Accept> std::vector<uint8_t> corpus_file(const std::string& kind, Accept accept)
{
    for (const auto& p : qmbench::corpus_paths(kind))
        if (auto bytes = qmbench::read_bytes(p); accept(bytes))
            return bytes;
    return {};
}

using qmbench::BenchMachine;

// An ANSI file of at least 4 KB drawn on the text screen.
const pc::Frame& text_frame()
{
    static const pc::Frame frame = [] {
        pc::Frame f;
        auto art = corpus_file("ans", [](const std::vector<uint8_t>& b) { return b.size() >= 4096; });
        auto m = std::make_unique<BenchMachine>();
        qm::ansi_init(m->program.ansi, m->machine);
        qm::ansi_set_cursor(m->program.ansi, 1, 1);
        m->program.ansi.attribute = 0x07;
        auto end = std::find(art.begin(), art.end(), uint8_t{0x1a});
        qm::ansi_write(m->program.ansi, std::span<const uint8_t>(art.data(), static_cast<size_t>(end - art.begin())));
        pc::render_frame(m->machine.vga(), 0, f);
        return f;
    }();
    return frame;
}

// A GIF of at least 640 pixels wide in the 1280x1024 VESA mode.
const pc::Frame& vesa_frame()
{
    static const pc::Frame frame = [] {
        pc::Frame f;
        auto gif = std::make_unique<qm::GifState>();
        auto bytes = corpus_file("gif", [&](const std::vector<uint8_t>& b) {
            qm::ByteFeed feed(b);
            return qm::gif_read_header(*gif, feed) == 0 && gif->image_width() >= 640 &&
                   gif->image_width() <= qm::GIF_ROW_BUFFER_PIXELS;
        });
        auto m = std::make_unique<BenchMachine>();
        qm::Program& p = m->program;
        qm::vesa_init(p, 0x107);
        qm::ByteFeed feed(bytes);
        if (qm::gif_read_header(p.gif, feed) == 0) {
            std::array<uint8_t, 768> dac{};
            for (size_t i = 0; i < dac.size(); ++i)
                dac[i] = static_cast<uint8_t>(p.gif.global_table[i] >> 2);
            m->machine.vga().dac.load(0, dac);
            qm::LzwImage image{p.gif.image_width(), p.gif.image_height(), p.gif.interlaced};
            qm::lzw_decode_image(p.gif.tables, feed, image, [&](uint16_t row, std::span<const uint8_t> px) {
                const auto last = static_cast<uint16_t>(px.size() - 1);
                if (!qm::vesa_put_line(p, 0, row, last, px.data()))
                    for (uint16_t x = 0; x <= last; ++x)
                        qm::vesa_put_pixel(p, x, row, px[x]);
            });
        }
        pc::render_frame(m->machine.vga(), 0, f);
        return f;
    }();
    return frame;
}

// The writer used before: 24-bit RGB rows with libpng's default filters and level.
std::vector<uint8_t> encode_rgb_default(const pc::Frame& frame)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), d, d + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> rgb = frame.to_rgb();
    for (int y = 0; y < frame.height; ++y)
        png_write_row(png, &rgb[static_cast<size_t>(y) * static_cast<size_t>(frame.width) * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

template <typename Encode> void run(benchmark::State& state, const pc::Frame& frame, Encode encode)
{
    if (frame.pixels.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = encode(frame);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

const pc::Frame& frame_of(int which) { return which == 0 ? text_frame() : vesa_frame(); }

void BM_PngRgbDefault(benchmark::State& state)
{
    run(state, frame_of(static_cast<int>(state.range(0))), encode_rgb_default);
}
BENCHMARK(BM_PngRgbDefault)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arguments: the frame (0 text, 1 VESA), zlib level, strategy, libpng filter mask.
void BM_PngPalette(benchmark::State& state)
{
    host::PngSettings s{static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                        static_cast<int>(state.range(3))};
    run(state, frame_of(static_cast<int>(state.range(0))), [&](const pc::Frame& f) { return host::encode_png(f, s); });
}
BENCHMARK(BM_PngPalette)
    ->ArgsProduct({{0, 1}, {1}, {Z_DEFAULT_STRATEGY}, {PNG_FILTER_NONE}})
    ->ArgsProduct({{0, 1}, {1}, {Z_RLE}, {PNG_FILTER_NONE}})
    ->ArgsProduct({{0, 1}, {1}, {Z_DEFAULT_STRATEGY}, {PNG_FILTER_SUB | PNG_FILTER_UP}})
    ->ArgsProduct({{0, 1}, {3, 6}, {Z_DEFAULT_STRATEGY}, {PNG_FILTER_NONE}})
    ->ArgsProduct({{0, 1}, {6}, {Z_DEFAULT_STRATEGY}, {PNG_ALL_FILTERS}})
    ->Unit(benchmark::kMillisecond);

// The writer's own settings, as snap and --render use them.
void BM_PngWriter(benchmark::State& state)
{
    run(state, frame_of(static_cast<int>(state.range(0))), [](const pc::Frame& f) { return host::encode_png(f); });
}
BENCHMARK(BM_PngWriter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
