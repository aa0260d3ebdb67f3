#include "host/terminal/run_terminal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/options.h"
#include "host/run_program.h"
#include "host/terminal/colour_depth.h"
#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_io.h"
#include "host/terminal/terminal_sound.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace host {

namespace {

// How long a terminal has to answer whether it shows 24-bit colour; one that answers nothing
// at all (not even the device attributes) costs the start this much.
constexpr int COLOUR_ANSWER_WAIT_MS = 200;

}  // namespace

int run_terminal(const Options& options, const std::string& start_dir)
{
    if (!isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "qmorix: the terminal front end needs a terminal on standard output\n");
        return 2;
    }
    if (!options.audio.empty() && options.audio != "on" && options.audio != "off") {
        std::fprintf(stderr, "qmorix: --audio=%s works with --front=headless only\n",
                     options.audio.c_str());
        return 2;
    }
    std::fflush(stdout);
    TerminalIo io(STDIN_FILENO, STDOUT_FILENO);
    // Over SSH only TERM comes along: where the environment does not say, the terminal may.
    ColourDepth depth = colour_depth_from_env([](const char* name) { return std::getenv(name); });
    if (depth == ColourDepth::indexed256 && terminal_may_be_asked(std::getenv("TERM")) &&
        terminal_answers_direct_colour(io, COLOUR_ANSWER_WAIT_MS))
        depth = ColourDepth::direct;
    TerminalHost front(io, depth);
    pc::Machine machine(options.profile, front, "/", start_dir);
    machine.runtime().set_command_line(options.program_params);
    std::unique_ptr<TerminalSound> sound;
    if (options.audio != "off") {
        std::string warning;
        sound = std::make_unique<TerminalSound>(machine, warning);
        if (!warning.empty())
            io.write_all(warning);
        front.set_sound(sound.get());
    }
    front.attach(machine);
    qm::Program program(machine);
    open_at_start(program, options.start_file);
    const int code = run_program(machine, program);
    front.finish();
    front.set_sound(nullptr);
    return code;
}

}  // namespace host
