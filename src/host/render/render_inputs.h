// What a --render command line asks for: every file it names, and every file directly inside
// each directory it names, each with the PNG it becomes.
#pragma once
#include <string>
#include <vector>

namespace host {

struct RenderJob {
    std::string input;   // as the user named it (a directory's files: directory/name)
    std::string dir;     // the host directory that holds the file, canonical
    std::string name;    // the file's host name in it
    std::string output;  // the PNG: input + ".png" beside it, or in the output directory
    std::string error;   // set when the input cannot be rendered at all (it does not exist)
};

// A directory contributes its regular files in name order, except hidden ones (a leading dot)
// and PNGs (earlier output, which is no art); a file named on its own is always rendered.
// `out_dir` empty: each PNG beside its file.
std::vector<RenderJob> collect_render_jobs(const std::vector<std::string>& paths, const std::string& out_dir);

}  // namespace host
