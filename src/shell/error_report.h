// The program's own exit procedure: on a run-time error it clears the text screen, stops the
// music and prints a three-line report, then lets the process end with the error's number as
// its exit code (203 for an exhausted heap, 5 for access denied).
#pragma once

namespace qm {

struct Program;

// Installs error_report at the head of the exit procedure chain (last of the initialisations).
void install_error_report(Program& program);

void error_report(Program& program);

}  // namespace qm
