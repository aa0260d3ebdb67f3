// qmorix: the viewer on the emulated PC, in a window, a terminal, or headless.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/headless/audio_recorder.h"
#include "host/headless/headless_host.h"
#include "host/options.h"
#include "host/render/run_render.h"
#include "host/run_program.h"
#include "host/start_path.h"
#include "host/window/window_host.h"
#include "host/terminal/run_terminal.h"
#include "pc/dos/pack_tree.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace {

int fail(const std::string& message, int code = 2)
{
    std::fprintf(stderr, "qmorix: %s\n", message.c_str());
    return code;
}

std::string choose_front(const host::Options& options)
{
    if (!options.front.empty())
        return options.front;
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        return "window";
    if (isatty(STDOUT_FILENO))
        return "terminal";
    return {};
}

int run_headless(const host::Options& options, const std::string& start_dir)
{
    std::vector<host::ScriptCommand> script;
    if (!options.script.empty()) {
        std::ifstream in(options.script, std::ios::binary);
        if (!in)
            return fail("cannot read the script " + options.script);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!host::parse_script(text.str(), script, error))
            return fail(error);
    }
    host::HeadlessHost front(
        std::move(script),
        [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stdout); },
        [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); });
    pc::Machine machine(options.profile, front, "/", start_dir);
    machine.runtime().set_command_line(options.program_params);
    // Headless is silent unless asked for a file: there is no one to hear "on".
    std::unique_ptr<host::AudioRecorder> audio;
    if (options.audio.ends_with(".wav") || options.audio.ends_with(".WAV")) {
        audio = std::make_unique<host::AudioRecorder>(machine, options.audio);
        if (!audio->ok())
            return fail("cannot write the audio file " + options.audio);
        front.on_frame([&audio](pc::Machine& m) { audio->catch_up(m.now_ns()); });
    }
    qm::Program program(machine);
    host::open_at_start(program, options.start_file);
    int code = host::run_program(machine, program);
    std::fflush(stdout);
    if (audio && !audio->finish(machine.now_ns()))
        return fail("cannot write the audio file " + options.audio);
    return code;
}

// Runs the program in a window. Returns -1 without running it when no window can be opened
// and `fallback` allows another front end to take over; `why` then says what went wrong.
int run_window(const host::Options& options, const std::string& start_dir, bool fallback,
               std::string& why)
{
    if (!options.audio.empty() && options.audio != "on" && options.audio != "off")
        return fail("--audio=" + options.audio + " works with --front=headless only; "
                    "the window takes on or off");
    host::WindowOptions window_options;
    window_options.scale = options.scale;
    window_options.filter = options.filter == "smooth"    ? host::ScaleMode::smooth
                            : options.filter == "nearest" ? host::ScaleMode::nearest
                                                          : host::ScaleMode::sharp;
    window_options.fullscreen = options.fullscreen;
    window_options.audio = options.audio != "off";
    window_options.modern = options.profile.modern;
    host::WindowHost front(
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
                host::WindowHost::AUDIO_RATE_HZ, pc::SoundMixer::Clock::free_running, machine.now_ns());
            front.set_audio_source(
                [&mixer](int16_t* out, int frames) { mixer.render(out, static_cast<size_t>(frames)); },
                [&machine] { return machine.sound().music_started() || machine.sound().speaker().sounding(); });
        }
        qm::Program program(machine);
        host::open_at_start(program, options.start_file);
        code = host::run_program(machine, program);
        front.close();
    }
    std::fflush(stdout);
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    host::Options options;
    if (auto error = host::parse_options(std::getenv(host::OPTIONS_VARIABLE), argc, argv, options);
        !error.empty())
        return fail(error);
    if (options.help) {
        std::fputs(host::host_help_text().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("qmorix 1.4");
        return 0;
    }

    if (options.render)
        return host::run_render(options);
    if (options.paths.size() > 1)
        return fail("give one file or directory to open (--render takes several)");
    if (options.paths.size() == 1) {
        if (!options.dir.empty())
            return fail("--dir and " + options.paths[0] + " both name where to start");
        host::StartPlace place;
        if (auto error = host::resolve_start_path(options.paths[0], place); !error.empty())
            return fail(error);
        options.dir = place.dir;
        options.start_file = place.file;
    }

    std::error_code ec;
    std::filesystem::path dir = options.dir.empty() ? std::filesystem::current_path(ec)
                                                    : std::filesystem::path(options.dir);
    dir = std::filesystem::canonical(dir, ec);
    // A ZIP pack is a directory of the machine's disk: --dir may name one.
    if (ec || !(std::filesystem::is_directory(dir) || pc::is_pack_file(dir.string())))
        return fail("cannot open the directory " + options.dir);

    std::string front = choose_front(options);
    if (front == "headless")
        return run_headless(options, dir.string());
    if (front == "window") {
        // The automatic choice falls back to the terminal when the display will not open.
        const bool automatic = options.front.empty();
        std::string why;
        int code = run_window(options, dir.string(), automatic && isatty(STDOUT_FILENO), why);
        if (code >= 0)
            return code;
        front = "terminal";
    }
    if (front == "terminal")
        return host::run_terminal(options, dir.string());
    if (front.empty())
        return fail("no display and no terminal: use --front=headless");
    return fail("the " + front + " front end is not available in this build; use --front=headless");
}
