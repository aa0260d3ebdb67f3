// The words of the command line that are neither host options nor the program's own
// parameters: host files and directories, for the viewer to start in or to render.
//
// The rule that tells them apart, since DOS switches and absolute host paths both begin with
// "/": a word is a program parameter when it begins with "/" and either holds no second "/"
// ("/NOMUSIC", "/?", "/nomem", "/X") or its first part does not exist on the host
// ("/NOMUSIC/NOMEM", which DOS passes on and the program ignores). Every other word is a host
// path ("ART.ANS", "./NOMUSIC", "/home/me/art/", "/tmp/"), which must exist. So "/tmp" alone
// is a program parameter; "/tmp/" names the directory.
#pragma once
#include <string>
#include <string_view>

namespace host {

bool is_program_parameter(std::string_view word);

// Where a run starts: a host directory, and the host name of a file in it to open at once
// (empty: the browser only).
struct StartPlace {
    std::string dir;
    std::string file;
};

// Resolves the host path `path` that the user named into the place to start (a ZIP pack is a
// place to start in, as a directory). Returns an empty
// string, or the message for a path that does not exist or cannot be opened.
std::string resolve_start_path(const std::string& path, StartPlace& out);

}  // namespace host
