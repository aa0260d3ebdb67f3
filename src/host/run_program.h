// Runs the program on a machine to its end, the way the run time does: the program's code,
// then the exit procedures, then the process exit code.
#pragma once
#include <string>

namespace pc {
class Machine;
}
namespace qm {
struct Program;
}

namespace host {

// Hands the program the host file `host_file` of its start directory to open as soon as the
// browser is entered, under the DOS name it has there. Nothing when it is empty or has no DOS
// name. Called by every front end before run_program.
void open_at_start(qm::Program& program, const std::string& host_file);

// Returns the process exit code. A host that stops the run (HostStop) still gets the exit
// procedures run (the music stopped, a run-time report written) and its own exit code.
int run_program(pc::Machine& machine, qm::Program& program);

}  // namespace host
