// A whole run of the window and terminal front ends, traced with strace from start to end,
// with and without music and with and without a sound server: the program creates, changes
// and removes nothing at all, neither in the home and runtime folders it is given (the test's
// own) nor anywhere else. The sound libraries under SDL are the ones that used to (the
// PulseAudio client's settings and runtime folders and its cookie).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_process.h"
#include "support/tmux_session.h"
#include "support/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using qmtest::read_text;
using qmtest::shell_quote;
using qmtest::wait_until;

// System calls that create, change or remove a file system entry by name. Opening for
// writing is checked by its flags.
const std::set<std::string> NAME_CHANGING_CALLS = {
    "mkdir",     "mkdirat",   "rmdir",     "unlink",   "unlinkat",  "rename",      "renameat",
    "renameat2", "link",      "linkat",    "symlink",  "symlinkat", "truncate",    "mknod",
    "mknodat",   "chmod",     "fchmodat",  "chown",    "lchown",    "fchownat",    "utime",
    "utimes",    "utimensat", "futimesat", "setxattr", "lsetxattr", "removexattr", "lremovexattr"};
const std::regex CALL(R"(^(\w+)\((.*)\)\s+= (-?\d+))");
const std::regex WRITE_FLAGS(R"(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)");
// A name, with the folder it is taken from when the call names one (strace -y prints a
// descriptor's path after it, AT_FDCWD's too).
const std::regex NAME(R"((?:(?:AT_FDCWD|\d+)<([^>]*)>, )?\"([^\"]*)\")");

// Device files and the kernel's views are not the disk; shared memory under /dev/shm is.
bool is_device(const fs::path& path)
{
    const std::string p = path.lexically_normal().string();
    return p.rfind("/dev/shm/", 0) != 0 && (p.rfind("/dev/", 0) == 0 || p.rfind("/proc/", 0) == 0);
}

// The calls in the traces (one file per process, strace -ff -y) that create, change or
// remove something on the disk; relative names are taken from `cwd`.
std::vector<std::string> disk_writes(const fs::path& traces, const fs::path& cwd)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(traces)) {
        std::istringstream lines(read_text(entry.path()));
        std::string line;
        while (std::getline(lines, line)) {
            std::smatch call;
            if (!std::regex_search(line, call, CALL) || call[3] == "-1")
                continue;
            const std::string name = call[1];
            const std::string args = call[2];
            const bool opens =
                name == "open" || name == "openat" || name == "openat2" || name == "creat";
            const bool writes =
                (opens && (name == "creat" || std::regex_search(args, WRITE_FLAGS))) ||
                NAME_CHANGING_CALLS.count(name);
            if (!writes)
                continue;
            std::vector<fs::path> names;
            for (std::sregex_iterator it(args.begin(), args.end(), NAME), end; it != end; ++it) {
                const fs::path named = (*it)[2].str();
                const fs::path folder = (*it)[1].matched ? fs::path((*it)[1].str()) : cwd;
                names.push_back(named.is_absolute() ? named : folder / named);
            }
            // A link's target is only text: the link itself is what is made.
            if ((name == "symlink" || name == "symlinkat") && !names.empty())
                names.erase(names.begin());
            for (const fs::path& path : names)
                if (!is_device(path)) {
                    found.push_back(line);
                    break;
                }
        }
    }
    return found;
}

// Whether a process of the run connected (or, with `any_result`, tried to) to a sound
// server's socket.
bool connected_to_sound_server(const fs::path& traces, bool any_result)
{
    const std::regex connect(R"(^connect\(.*sun_path=\"[^\"]*/native\".*\)\s+= (-?\d+))");
    for (const auto& entry : fs::directory_iterator(traces)) {
        std::istringstream lines(read_text(entry.path()));
        std::string line;
        std::smatch m;
        while (std::getline(lines, line))
            if (std::regex_search(line, m, connect) && (any_result || m[1] == "0"))
                return true;
    }
    return false;
}

// A PulseAudio server of the test's own, its socket where a user's server keeps it (under
// $XDG_RUNTIME_DIR), its settings and state in the test's folder.
class PulseServer {
public:
    explicit PulseServer(const fs::path& dir)
        : m_socket(dir / "run" / "pulse" / "native"),
          m_process(make_argv(dir),
                    {"HOME=" + (dir / "server").string(),
                     "XDG_RUNTIME_DIR=" + (dir / "server").string(),
                     "XDG_CONFIG_HOME=" + (dir / "server").string()},
                    dir / "pulseaudio.log")
    {
        wait_until([&] { return is_socket(m_socket); }, 10);
    }
    bool running() const { return is_socket(m_socket); }

private:
    static bool is_socket(const fs::path& path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    }
    static std::vector<std::string> make_argv(const fs::path& dir)
    {
        fs::create_directories(dir / "run" / "pulse");
        fs::create_directories(dir / "server");
        return {"pulseaudio",
                "-n",
                "--daemonize=no",
                "--exit-idle-time=-1",
                "--use-pid-file=no",
                "--log-target=stderr",
                "-L",
                "module-native-protocol-unix socket=" + (dir / "run" / "pulse" / "native").string(),
                "-L",
                "module-null-sink"};
    }

    fs::path m_socket;
    qmtest::ChildProcess m_process;
};

struct RunCase {
    const char* name;
    bool window;
    bool music;
    bool server;
};

class DiskWrites : public ::testing::TestWithParam<RunCase> {};

TEST_P(DiskWrites, AWholeRunCreatesNothing)
{
    const RunCase& c = GetParam();
    for (const char* tool : {"strace", c.window ? "Xvfb" : "tmux"})
        if (!qmtest::have_command(tool))
            GTEST_SKIP() << tool << " is not installed";
    if (c.server && !qmtest::have_command("pulseaudio"))
        GTEST_SKIP() << "pulseaudio is not installed";
    const fs::path qmorix = qmtest::qmorix_path();
    if (qmorix.empty())
        GTEST_SKIP() << "qmorix is not built beside the tests";

    qmtest::TempDir dir;
    const fs::path d = dir.path();
    dir.write("art/PIC.ANS", "\x1b[1;33mHello\x1b[0m\r\n");
    fs::create_directories(d / "home");
    fs::create_directories(d / "traces");
    std::optional<PulseServer> server;
    if (c.server) {
        server.emplace(d);
        if (!server->running())
            GTEST_SKIP() << "pulseaudio did not start: " << read_text(d / "pulseaudio.log");
    }

    // Nothing of the test's own environment decides where the sound goes: the sound library
    // looks as it would for a user whose home is empty, with their server's runtime folder
    // when one runs, and with none (the client's fallback under /tmp) when none does.
    std::string environment =
        "env -u SDL_AUDIODRIVER -u PULSE_SERVER -u PULSE_COOKIE -u PULSE_RUNTIME_PATH "
        "-u PULSE_CLIENTCONFIG -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME -u WAYLAND_DISPLAY "
        "ASAN_OPTIONS=detect_leaks=0 HOME=" +
        shell_quote((d / "home").string());
    if (c.server)
        environment += " XDG_RUNTIME_DIR=" + shell_quote((d / "run").string());
    const std::string run =
        "cd " + shell_quote(d.string()) + " && " + environment + " strace -ff -y -o " +
        shell_quote((d / "traces" / "t").string()) + " -e trace=%file,%desc,connect " +
        shell_quote(qmorix.string()) + (c.window ? " --front=window" : " --front=terminal") +
        " --dir=" + shell_quote((d / "art").string()) + (c.music ? "" : " /NOMUSIC");
    // Long enough for the music to start and the sound device to play it.
    const auto play = [] { std::this_thread::sleep_for(std::chrono::seconds(2)); };

    if (c.window) {
        qmtest::XvfbServer x(d);
        if (!x.running())
            GTEST_SKIP() << "Xvfb did not start";
        qmtest::ChildProcess viewer({"sh", "-c", run}, {"DISPLAY=" + x.name()}, d / "viewer.log");
        unsigned long window = 0;
        ASSERT_TRUE(wait_until([&] { return (window = x.find_window("Quendalmorix")) != 0; }, 60))
            << read_text(d / "viewer.log");
        play();
        x.request_close(window);
        ASSERT_EQ(viewer.wait_exit(60), 0) << read_text(d / "viewer.log");
    } else {
        const fs::path exit_file = d / "exit";
        qmtest::TmuxSession tmux(d, run + "; echo $? > " + shell_quote(exit_file.string()) +
                                        "; sleep 60");
        ASSERT_TRUE(
            wait_until([&] { return tmux.capture().find("PIC.ANS") != std::string::npos; }, 60))
            << tmux.capture();
        play();
        ASSERT_TRUE(wait_until(
            [&] {
                tmux.keys("Escape");
                return fs::exists(exit_file) && fs::file_size(exit_file) > 0;
            },
            60))
            << tmux.capture();
        ASSERT_EQ(read_text(exit_file), "0\n") << tmux.capture();
    }

    const std::vector<std::string> writes = disk_writes(d / "traces", d);
    EXPECT_TRUE(writes.empty()) << writes.size() << " calls, the first: " << writes.front();
    // The sound library did look for a server, and found ours when it ran.
    EXPECT_TRUE(connected_to_sound_server(d / "traces", !c.server));
}

INSTANTIATE_TEST_SUITE_P(Runs, DiskWrites,
                         ::testing::Values(RunCase{"TerminalSilent", false, false, false},
                                           RunCase{"TerminalMusic", false, true, false},
                                           RunCase{"TerminalSilentServer", false, false, true},
                                           RunCase{"TerminalMusicServer", false, true, true},
                                           RunCase{"WindowSilent", true, false, false},
                                           RunCase{"WindowMusic", true, true, false},
                                           RunCase{"WindowSilentServer", true, false, true},
                                           RunCase{"WindowMusicServer", true, true, true}),
                         [](const ::testing::TestParamInfo<RunCase>& run) {
                             return std::string(run.param.name);
                         });

}  // namespace
