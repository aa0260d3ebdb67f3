// The cost of the background music: the player, the OPL2 chip and the resampler making one
// second of sound, and the chip alone for comparison. An iteration is one second of sound, so
// its CPU time in milliseconds over ten is the share of one core in percent.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/music_module.h"
#include "pc/sound/opl_chip.h"
#include "pc/sound/sound.h"

namespace {

void BM_MusicOneSecond(benchmark::State& state)
{
    pc::Sound sound;
    const int rate = static_cast<int>(state.range(0));
    pc::SoundMixer& mixer = sound.attach_output(rate, pc::SoundMixer::Clock::machine, 0);
    sound.music_start(data::MUSIC_MODULE, 0);
    std::vector<int16_t> out(static_cast<size_t>(rate) * 2);
    for (auto _ : state) {
        mixer.render(out.data(), static_cast<size_t>(rate));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MusicOneSecond)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

void BM_ChipOneSecond(benchmark::State& state)
{
    pc::OplChip chip;
    for (auto _ : state) {
        int acc = 0;
        for (int i = 0; i < pc::OplChip::NATIVE_RATE_HZ; ++i)
            acc += chip.generate();
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_ChipOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
