// The built program as a separate process, for tests that watch it from the outside (a tmux
// pane, an X server): where it is, shell commands, and waiting with a time limit.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qmtest {

// The program beside this test binary (build/<preset>/src/qmorix), or QM_QMORIX; empty when
// neither can be found.
std::filesystem::path qmorix_path();

// Runs a shell command and gives back its standard output.
std::string run_command(const std::string& command);

// Runs a shell command and gives back its standard output as bytes; `ok` tells whether it
// ended with status 0.
std::vector<uint8_t> run_capture(const std::string& command, bool* ok = nullptr);

// `s` quoted for a POSIX shell.
std::string shell_quote(const std::string& s);

struct CommandResult {
    int exit_code = -1;  // 124 when the time limit stopped it; -1 when it could not run
    std::string output;  // standard output and standard error, interleaved as written
};

// Runs a shell command with nothing on standard input and at most `seconds` to finish.
CommandResult run_limited(const std::string& command, int seconds);

// Whether the named program is on the PATH.
bool have_command(const std::string& name);

// Polls `done` every tenth of a second until it holds or `seconds` have passed.
template <typename Done> bool wait_until(Done done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// A child process started with extra environment variables, its output going to `log`.
// The destructor kills it if it is still running.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::filesystem::path& log);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits up to `seconds` for the child to end; its exit code, or -1 when it did not end
    // (or was killed by a signal).
    int wait_exit(int seconds);
    bool running();

private:
    pid_t m_pid = -1;
    int m_status = -1;
    bool m_reaped = false;
};

}  // namespace qmtest
