// What a --render command line asks for: every file it names, every file directly inside each
// directory it names, and every member of each ZIP pack among them, each with the PNG it
// becomes.
#pragma once
#include <string>
#include <vector>

namespace host {

struct RenderJob {
    std::string input;   // as the user named it (a directory's files: directory/name; a pack's
                         // members: pack/member, with "/" between folders and nested packs)
    std::string dir;     // the host directory that holds the file or its pack, canonical
    std::string name;    // the file's (or the pack's) host name in it
    std::string member;  // inside the pack `name`: the member's DOS path ("INNER.ZIP\ART\X.ANS"),
                         // empty for a host file
    std::string output;  // the PNG: beside the file (a member: beside its pack), or in the
                         // output directory
    std::string error;   // set when the input cannot be rendered at all (it does not exist, or
                         // its picture's name is taken by another input's)
};

// Nested packs and folders are walked at most this deep below a pack named or found on the
// host: a pack that holds itself ends there.
constexpr int MAX_PACK_DEPTH = 8;

// A directory contributes its regular files in name order, except hidden ones (a leading dot)
// and PNGs (earlier output, which is no art); a file named on its own is always rendered.
// A pack (a ZIP file) is rendered as its listing, NAME.ZIP.png, and each of its members as
// NAME.ZIP.MEMBER.png, by the members' DOS names with "." for each folder or nested pack
// between (PACK.ZIP.INNER.ZIP.ART.X.ANS.png); hidden members and PNGs are left out as in a
// directory. `out_dir` empty: each PNG beside its file or pack.
// Two inputs whose PNGs would have the same name (the same file name in two directories with
// one output directory): the first named keeps it, every later one fails with an error that
// says whose picture it would overwrite. A file named twice is rendered once.
std::vector<RenderJob> collect_render_jobs(const std::vector<std::string>& paths, const std::string& out_dir);

}  // namespace host
