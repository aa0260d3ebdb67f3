#include "host/run_interactive.h"

#include <unistd.h>

#include <cstdio>
#include <type_traits>

#include "host/front_module.h"
#include "host/options.h"
#include "host/run_program.h"
#include "host/terminal/run_terminal.h"
#include "host/window/window_host.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace host {

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "qmorix: %s\n", message.c_str());
    return 2;
}

// Runs the program in a window. Returns -1 without running it when no window can be opened
// and `fallback` allows another front end to take over; `why` then says what went wrong.
int run_window(const Options& options, const std::string& start_dir, bool fallback, std::string& why)
{
    if (!options.audio.empty() && options.audio != "on" && options.audio != "off")
        return fail("--audio=" + options.audio + " works with --front=headless only; "
                    "the window takes on or off");
    WindowOptions window_options;
    window_options.scale = options.scale;
    window_options.filter = options.filter == "smooth"    ? ScaleMode::smooth
                            : options.filter == "nearest" ? ScaleMode::nearest
                                                          : ScaleMode::sharp;
    window_options.fullscreen = options.fullscreen;
    window_options.audio = options.audio != "off";
    window_options.modern = options.profile.modern;
    WindowHost front(
        window_options,
        [](std::string_view s) {
            std::fwrite(s.data(), 1, s.size(), stdout);
            std::fflush(stdout);
        },
        [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); });
    why = front.open();
    if (!why.empty())
        return fallback ? -1 : fail(why);
    int code = 0;
    {
        pc::Machine machine(options.profile, front, "/", start_dir);
        machine.runtime().set_command_line(options.program_params);
        if (front.has_audio_device()) {
            pc::SoundMixer& mixer = machine.sound().attach_output(
                WindowHost::AUDIO_RATE_HZ, pc::SoundMixer::Clock::free_running, machine.now_ns());
            front.set_audio_source(
                [&mixer](int16_t* out, int frames) { mixer.render(out, static_cast<size_t>(frames)); },
                [&machine] { return machine.sound().music_started() || machine.sound().speaker().sounding(); });
        }
        qm::Program program(machine);
        open_at_start(program, options.start_file);
        code = run_program(machine, program);
        front.close();
    }
    std::fflush(stdout);
    return code;
}

}  // namespace

int run_interactive(const Options& options, const std::string& start_dir, const std::string& front,
                    bool automatic)
{
    if (front == "window") {
        std::string why;
        const int code = run_window(options, start_dir, automatic && isatty(STDOUT_FILENO), why);
        if (code >= 0)
            return code;
    }
    return run_terminal(options, start_dir);
}

}  // namespace host

extern "C" int qmorix_run_interactive(const host::Options& options, const std::string& start_dir,
                                      const std::string& front, bool automatic)
{
    return host::run_interactive(options, start_dir, front, automatic);
}
static_assert(std::is_same_v<decltype(&qmorix_run_interactive), host::RunInteractive>,
              "the executable calls the module's entry through host::RunInteractive");
