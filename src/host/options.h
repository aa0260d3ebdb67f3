// The host command line: options that begin with "--" are ours; every other word is a host
// path to open or render, or goes to the program's own command line as DOS would pass it
// (start_path.h tells which).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "pc/profile.h"

namespace host {

struct Options {
    std::string front;      // "window", "terminal", "headless" or empty for the automatic choice
    std::string dir;        // start directory; empty: the current one
    std::string script;     // headless input script
    std::string audio;      // "on", "off" or a .wav file; empty: the front end's default
    int scale = 0;          // window scale; 0: automatic
    std::string filter;     // window scaling: "sharp", "smooth", "nearest"; empty: sharp
    bool fullscreen = false;
    bool help = false;
    bool version = false;
    bool render = false;    // --render: PNGs of the files in `paths`, no screen
    std::string out_dir;    // --out: where the PNGs go; empty: beside each file
    int jobs = 0;           // --jobs: render workers; 0: one per core
    // The machine, and with it the program's modern mode (profile.modern, from --modern).
    pc::Profile profile;
    std::vector<std::string> program_params;
    // Host files and directories named on the command line (see start_path.h for the rule).
    std::vector<std::string> paths;
    // Filled from `paths` for a viewing run: the host file to open at once, in `dir`.
    std::string start_file;
};

// The environment variable that holds host options, read before the command line's.
constexpr const char* OPTIONS_VARIABLE = "QMORIX_OPTIONS";

// Splits the variable's text into words at blanks and tabs; double quotes group a word that
// holds blanks and are dropped. An unclosed quote is an error (returned as its message).
std::string split_option_words(std::string_view text, std::vector<std::string>& words);

// Fills `out` from the environment's words (`env_text`, which may hold host options only),
// then from argv, so the command line has the last word. Returns an empty string or the
// message for a bad option, naming QMORIX_OPTIONS when the fault is there.
std::string parse_options(const char* env_text, int argc, char** argv, Options& out);

std::string host_help_text();

}  // namespace host
