// The CPU picture scaler alone: a text-mode frame and a 320 x 200 frame scaled to the default
// 960 x 720 window, sharp (the default), smooth and with whole pixels.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "host/window/picture_scaler.h"

namespace {

void scale_picture(benchmark::State& state, int src_w, int src_h, int dest_w, int dest_h, host::ScaleMode mode)
{
    std::vector<uint8_t> indices(static_cast<size_t>(src_w) * src_h);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i * 7 + i / 9);
    std::array<uint32_t, 256> colours{};
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = 0xff000000u | (i * 0x010305u);
    std::vector<uint32_t> out(static_cast<size_t>(dest_w) * dest_h);
    host::PictureScaler scaler;
    for (auto _ : state) {
        scaler.prepare(src_w, src_h, dest_w, dest_h, mode);
        scaler.scale(indices.data(), colours.data(), out.data(), dest_w * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_PictureScalerTextSharp(benchmark::State& state)
{
    scale_picture(state, 720, 400, 960, 720, host::ScaleMode::sharp);
}
void BM_PictureScaler320x200Sharp(benchmark::State& state)
{
    scale_picture(state, 320, 200, 960, 720, host::ScaleMode::sharp);
}
void BM_PictureScalerTextSmooth(benchmark::State& state)
{
    scale_picture(state, 720, 400, 960, 720, host::ScaleMode::smooth);
}
void BM_PictureScalerTextNearest(benchmark::State& state)
{
    scale_picture(state, 720, 400, 960, 720, host::ScaleMode::nearest);
}
void BM_PictureScaler320x200Smooth(benchmark::State& state)
{
    scale_picture(state, 320, 200, 960, 720, host::ScaleMode::smooth);
}

BENCHMARK(BM_PictureScalerTextSharp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureScaler320x200Sharp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureScalerTextSmooth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureScalerTextNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureScaler320x200Smooth)->Unit(benchmark::kMicrosecond);

}  // namespace
