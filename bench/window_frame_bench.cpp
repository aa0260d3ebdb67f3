// Frame time of the window front end: from the machine's display state to a presented frame
// (render, colour conversion, upload, scaling, present) in the default 960 x 720 window and a
// larger one, with the default sharp scaling and with smooth.
// SDL's video driver is the one the environment gives (SDL_VIDEODRIVER; "dummy" draws in
// memory with the software renderer, an upper bound for a machine without a GPU).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "host/window/window_host.h"
#include "pc/machine.h"

namespace {

// One window for the whole run: SDL's X11 driver does not always come back after a quit.
struct Setup {
    host::WindowHost window;
    pc::Machine machine;
    std::string why;

    explicit Setup(host::WindowOptions options)
        : window(std::move(options), [](std::string_view) {}, [](std::string_view) {}),
          machine(pc::Profile{}, window, "/", "/")
    {
        why = window.open();
        pc::Vga& vga = machine.vga();
        for (size_t i = 0; i < 80 * 25 * 2; i += 2) {
            vga.text[i] = static_cast<uint8_t>(i * 7);
            vga.text[i + 1] = static_cast<uint8_t>(i * 13);
        }
    }
};

Setup& setup(host::ScaleMode filter)
{
    auto make = [](host::ScaleMode mode) {
        host::WindowOptions options;
        options.audio = false;
        options.filter = mode;
        if (!std::getenv("SDL_VIDEODRIVER"))
            options.video_driver = "dummy";
        return options;
    };
    static Setup sharp(make(host::ScaleMode::sharp));
    static Setup smooth(make(host::ScaleMode::smooth));
    return filter == host::ScaleMode::smooth ? smooth : sharp;
}

void frame_in_window(benchmark::State& state, int window_w, int window_h,
                     host::ScaleMode filter = host::ScaleMode::sharp)
{
    Setup& s = setup(filter);
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    SDL_SetWindowSize(s.window.window(), window_w, window_h);
    s.window.show(s.machine);
    for (auto _ : state)
        s.window.show(s.machine);
}

void BM_WindowFrame960x720(benchmark::State& state) { frame_in_window(state, 960, 720); }
void BM_WindowFrame1280x960(benchmark::State& state) { frame_in_window(state, 1280, 960); }

void BM_WindowFrame960x720Smooth(benchmark::State& state)
{
    frame_in_window(state, 960, 720, host::ScaleMode::smooth);
}

BENCHMARK(BM_WindowFrame960x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame960x720Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame1280x960)->Unit(benchmark::kMillisecond);

}  // namespace
