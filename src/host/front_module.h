// The window and terminal front ends live in a module beside the executable, loaded only when
// one of them is chosen: a headless or render run then never loads SDL and the window
// system's and sound servers' libraries behind it (a third of a short render's time).
#pragma once
#include <string>

namespace host {

struct Options;

// The module file, in the executable's own directory.
inline constexpr const char* FRONT_MODULE_FILE = "qmorix-front.so";
// Its entry, `run_interactive` (host/run_interactive.h) under a C name.
inline constexpr const char* FRONT_MODULE_ENTRY = "qmorix_run_interactive";

using RunInteractive = int (*)(const Options& options, const std::string& start_dir,
                               const std::string& front, bool automatic);

// Loads the module from beside the running executable (found through /proc/self/exe, never
// through the current directory or the library path). Returns its entry, or null with `why`.
RunInteractive load_front_module(std::string& why);

}  // namespace host
