// Frame time of the window front end: from the machine's display state to a presented frame
// (render, colour conversion, upload, scaling, present) in the default 960 x 720 window.
// SDL's video driver is the one the environment gives (SDL_VIDEODRIVER; "dummy" draws in
// memory with the software renderer, an upper bound for a machine without a GPU).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "host/window/window_host.h"
#include "pc/machine.h"

namespace {

void frame_in_window(benchmark::State& state, int scale)
{
    host::WindowOptions options;
    options.scale = scale;
    options.audio = false;
    if (!std::getenv("SDL_VIDEODRIVER"))
        options.video_driver = "dummy";
    host::WindowHost window(options, [](std::string_view) {}, [](std::string_view) {});
    if (std::string why = window.open(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    pc::Machine machine(pc::Profile{}, window, "/", "/");
    pc::Vga& vga = machine.vga();
    for (size_t i = 0; i < 80 * 25 * 2; i += 2) {
        vga.text[i] = static_cast<uint8_t>(i * 7);
        vga.text[i + 1] = static_cast<uint8_t>(i * 13);
    }
    for (auto _ : state)
        window.show(machine);
}

void BM_WindowFrameSmooth960x720(benchmark::State& state) { frame_in_window(state, 0); }
void BM_WindowFrameWholePixels1280x960(benchmark::State& state) { frame_in_window(state, 2); }

BENCHMARK(BM_WindowFrameSmooth960x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameWholePixels1280x960)->Unit(benchmark::kMillisecond);

}  // namespace
