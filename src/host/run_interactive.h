// The front ends a person uses, the window and the terminal, and the choice between them;
// built into the front-end module (host/front_module.h).
#pragma once
#include <string>

namespace host {

struct Options;

// Runs the program with `front` ("window" or "terminal") in `start_dir`; returns the process
// exit code. An `automatic` window choice falls back to the terminal when no window opens and
// standard output is a terminal.
int run_interactive(const Options& options, const std::string& start_dir, const std::string& front,
                    bool automatic);

}  // namespace host

// The module's entry under a C name, for dlsym.
extern "C" int qmorix_run_interactive(const host::Options& options, const std::string& start_dir,
                                      const std::string& front, bool automatic);
