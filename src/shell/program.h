// The program: the state of every subsystem, owned in one place and passed down by reference.
// Subsystems add their state here as members.
#pragma once
#include "console/console.h"
#include "shell/music.h"
#include "textview/ansi.h"

namespace pc {
class Machine;
}

namespace qm {

struct Program {
    explicit Program(pc::Machine& m) : machine(m), console(m), music(m) {}

    pc::Machine& machine;
    Console console;
    Music music;
    AnsiState ansi;
};

// The program's entry point: runs the ten stages of a run. Ends by the run time's halt (an
// exception that the caller turns into the exit code after the exit procedures).
[[noreturn]] void run_shell(Program& program);

}  // namespace qm
