// Runs the program on a machine to its end, the way the run time does: the program's code,
// then the exit procedures, then the process exit code.
#pragma once

namespace pc {
class Machine;
}
namespace qm {
struct Program;
}

namespace host {

// Returns the process exit code. A host that stops the run (HostStop) still gets the exit
// procedures run (the music stopped, a run-time report written) and its own exit code.
int run_program(pc::Machine& machine, qm::Program& program);

}  // namespace host
