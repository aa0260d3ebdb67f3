// `qmorix --render`: PNGs of many files in one process, spread over worker threads that each
// render on machines of their own, with a progress bar on a terminal and a summary at the end.
#pragma once

namespace host {

struct Options;

// Renders every file that options.paths names; returns the process exit code: 0 when every
// file was rendered, 1 when any failed, 2 when nothing was named.
int run_render(const Options& options);

}  // namespace host
