// Runs the whole program headless, in-process, with a machine profile, a script and program
// parameters, and gives back what a user would see: the console output, the exit code, and the
// machine for inspection.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/profile.h"

namespace pc {
class Machine;
}

namespace qmtest {

struct HeadlessRun {
    int exit_code = -1;
    std::string console;  // UTF-8, as mirrored to standard output
    std::string errors;   // the host's own messages
    std::shared_ptr<pc::Machine> machine;  // the machine as the run left it
};

struct HeadlessSetup {
    std::string machine;                 // "--machine=" value
    std::vector<std::string> params;     // program parameters, e.g. "/NOMUSIC"
    std::string script;                  // script text
    std::filesystem::path root;          // the root of drive C:; empty: the host's "/"
    std::filesystem::path dir;           // start directory; empty: a fresh empty one
    std::filesystem::path audio;         // "--audio=" WAV file; empty: no sound recorded
    std::string open;                    // host name of a file in `dir` to open at start
    bool modern = false;                 // "--modern"
};

HeadlessRun run_headless(const HeadlessSetup& setup);

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
public:
    // A fresh directory under `parent` (the system's temporary directory unless given).
    explicit TempDir(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    // Writes a file under the directory (creating its folders) and returns its path.
    std::filesystem::path write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

}  // namespace qmtest
