// Runs the program with the terminal front end on the process's own terminal.
#pragma once
#include <string>

namespace host {

struct Options;

// Returns the process exit code; the terminal is as the user had it when it returns.
int run_terminal(const Options& options, const std::string& start_dir);

}  // namespace host
