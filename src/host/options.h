// The host command line: options that begin with "--" are ours, every other word goes to the
// program's own command line as DOS would pass it.
#pragma once
#include <string>
#include <vector>

#include "pc/profile.h"

namespace host {

struct Options {
    std::string front;      // "window", "terminal", "headless" or empty for the automatic choice
    std::string dir;        // start directory; empty: the current one
    std::string script;     // headless input script
    std::string audio;      // "on", "off" or a .wav file; empty: the front end's default
    int scale = 0;          // window scale; 0: automatic
    bool fullscreen = false;
    bool help = false;
    bool version = false;
    bool render = false;    // --render: PNGs of the files in `paths`, no screen
    std::string out_dir;    // --out: where the PNGs go; empty: beside each file
    int jobs = 0;           // --jobs: render workers; 0: one per core
    pc::Profile profile;
    std::vector<std::string> program_params;
    // Host files and directories named on the command line (see start_path.h for the rule).
    std::vector<std::string> paths;
    // Filled from `paths` for a viewing run: the host file to open at once, in `dir`.
    std::string start_file;
};

// Fills `out` from argv; returns an empty string or the message for a bad option.
std::string parse_options(int argc, char** argv, Options& out);

std::string host_help_text();

}  // namespace host
