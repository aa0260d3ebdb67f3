// qmorix: the viewer on the emulated PC, in a window, a terminal, or headless.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/front_module.h"
#include "host/headless/audio_recorder.h"
#include "host/headless/headless_host.h"
#include "host/options.h"
#include "host/render/run_render.h"
#include "host/run_program.h"
#include "host/start_path.h"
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

    const std::string front = choose_front(options);
    if (front == "headless")
        return run_headless(options, dir.string());
    if (front == "window" || front == "terminal") {
        std::string why;
        const host::RunInteractive run_interactive = host::load_front_module(why);
        if (!run_interactive)
            return fail(why);
        // The automatic choice falls back to the terminal when the display will not open.
        return run_interactive(options, dir.string(), front, options.front.empty());
    }
    if (front.empty())
        return fail("no display and no terminal: use --front=headless");
    return fail("the " + front + " front end is not available in this build; use --front=headless");
}
