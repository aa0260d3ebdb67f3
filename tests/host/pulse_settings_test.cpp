// The PulseAudio client's server and cookie as the front ends give them: found where the
// client would look, read-only, and never in place of what the user set.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/pulse_settings.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// A listening socket at `path`, as a server leaves it.
class SocketFile {
public:
    explicit SocketFile(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    }
    ~SocketFile() { ::close(m_fd); }
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

private:
    int m_fd = -1;
};

std::string machine_id()
{
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (in >> id)
            return id;
    }
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// The settings given for an environment; "-" where a variable is not given.
std::map<std::string, std::string>
settings_for(const std::map<std::string, std::string>& environment)
{
    std::map<std::string, std::string> given = {{"PULSE_SERVER", "-"}, {"PULSE_COOKIE", "-"}};
    for (const host::EnvSetting& s : host::pulse_settings([&](const char* name) -> const char* {
             const auto it = environment.find(name);
             return it == environment.end() ? nullptr : it->second.c_str();
         }))
        given[s.name] = s.value;
    return given;
}

const bool SYSTEM_SERVER = [] {
    struct stat st {};
    return ::stat("/var/run/pulse/native", &st) == 0 && S_ISSOCK(st.st_mode);
}();

TEST(PulseSettings, ServerSocketFoundWhereTheClientLooks)
{
    qmtest::TempDir dir;
    const fs::path d = dir.path();
    const std::string home = (d / "home").string();
    const std::string conf = dir.write("client.conf", "# nothing set\n").string();
    fs::create_directories(home);

    // The runtime folders, in the client's order: $PULSE_RUNTIME_PATH, then $XDG_RUNTIME_DIR.
    SocketFile pulse_runtime(d / "pr" / "native");
    SocketFile xdg_runtime(d / "xdg" / "pulse" / "native");
    EXPECT_EQ(settings_for({{"HOME", home},
                            {"PULSE_CLIENTCONFIG", conf},
                            {"PULSE_RUNTIME_PATH", (d / "pr").string()},
                            {"XDG_RUNTIME_DIR", (d / "xdg").string()}})["PULSE_SERVER"],
              "unix:" + (d / "pr" / "native").string());
    EXPECT_EQ(settings_for({{"HOME", home},
                            {"PULSE_CLIENTCONFIG", conf},
                            {"XDG_RUNTIME_DIR", (d / "xdg").string()}})["PULSE_SERVER"],
              "unix:" + (d / "xdg" / "pulse" / "native").string());

    // Without a runtime folder: the link the client keeps in its settings folder (under
    // $XDG_CONFIG_HOME when set) to one under /tmp.
    SocketFile linked(d / "tmp-pulse" / "native");
    fs::create_directories(d / "config" / "pulse");
    fs::create_directory_symlink(d / "tmp-pulse",
                                 d / "config" / "pulse" / (machine_id() + "-runtime"));
    EXPECT_EQ(settings_for({{"HOME", home},
                            {"PULSE_CLIENTCONFIG", conf},
                            {"XDG_CONFIG_HOME", (d / "config").string()}})["PULSE_SERVER"],
              "unix:" + (d / "tmp-pulse" / "native").string());

    // No server: the user's socket all the same (connecting fails, nothing is made), or the
    // system's path when there is no user folder to name one.
    const std::string none = SYSTEM_SERVER ? "unix:/var/run/pulse/native"
                                           : "unix:" + (d / "empty" / "pulse" / "native").string();
    EXPECT_EQ(settings_for({{"HOME", home},
                            {"PULSE_CLIENTCONFIG", conf},
                            {"XDG_RUNTIME_DIR", (d / "empty").string()}})["PULSE_SERVER"],
              none);
    EXPECT_EQ(settings_for({{"HOME", home}, {"PULSE_CLIENTCONFIG", conf}})["PULSE_SERVER"],
              "unix:/var/run/pulse/native");
}

TEST(PulseSettings, WhatTheUserSetIsLeftAlone)
{
    qmtest::TempDir dir;
    const fs::path d = dir.path();
    const std::string home = (d / "home").string();
    fs::create_directories(home);
    const std::string plain = dir.write("plain.conf", "autospawn = no\n").string();

    auto given = settings_for({{"HOME", home},
                               {"PULSE_CLIENTCONFIG", plain},
                               {"PULSE_SERVER", "tcp:elsewhere"},
                               {"PULSE_COOKIE", "/my/cookie"}});
    EXPECT_EQ(given["PULSE_SERVER"], "-");
    EXPECT_EQ(given["PULSE_COOKIE"], "-");

    // A server and a cookie named in the client's configuration: in its one file or in the
    // folder beside it, where a later file takes back what an earlier one set.
    const std::string named =
        dir.write("named.conf", " default-server = tcp:box ; the lab's\n").string();
    dir.write("named.conf.d/50-cookie.conf", "cookie-file=/lab/cookie\n");
    given = settings_for({{"HOME", home}, {"PULSE_CLIENTCONFIG", named}});
    EXPECT_EQ(given["PULSE_SERVER"], "-");
    EXPECT_EQ(given["PULSE_COOKIE"], "-");
    dir.write("named.conf.d/60-unset.conf", "default-server =\n# cookie-file = /x\n");
    given = settings_for({{"HOME", home}, {"PULSE_CLIENTCONFIG", named}});
    EXPECT_NE(given["PULSE_SERVER"], "-");
    EXPECT_EQ(given["PULSE_COOKIE"], "-");

    // The user's own client.conf in their settings folder counts as theirs.
    dir.write("home/.config/pulse/client.conf", "default-server = unix:/srv/native\n");
    EXPECT_EQ(settings_for({{"HOME", home}})["PULSE_SERVER"], "-");
}

TEST(PulseSettings, CookieOfZerosOnlyWhereTheClientWouldMakeOne)
{
    qmtest::TempDir dir;
    const fs::path d = dir.path();
    const std::string home = (d / "home").string();
    fs::create_directories(home);
    const std::string conf = dir.write("client.conf", "").string();
    const auto cookie = [&] {
        return settings_for({{"HOME", home}, {"PULSE_CLIENTCONFIG", conf}})["PULSE_COOKIE"];
    };

    EXPECT_EQ(cookie(), "/dev/zero");
    // A short cookie the client would fill in (a write).
    dir.write("home/.config/pulse/cookie", std::string(100, 'c'));
    EXPECT_EQ(cookie(), "/dev/zero");
    dir.write("home/.config/pulse/cookie", std::string(256, 'c'));
    EXPECT_EQ(cookie(), "-");
    // The older places: the cookie beside the home's files, and the ~/.pulse settings folder,
    // which the client prefers to ~/.config/pulse when it exists.
    fs::remove(d / "home" / ".config" / "pulse" / "cookie");
    dir.write("home/.pulse-cookie", std::string(256, 'c'));
    EXPECT_EQ(cookie(), "-");
    fs::remove(d / "home" / ".pulse-cookie");
    dir.write("home/.config/pulse/cookie", std::string(256, 'c'));
    fs::create_directories(d / "home" / ".pulse");
    EXPECT_EQ(cookie(), "/dev/zero");
    dir.write("home/.pulse/cookie", std::string(256, 'c'));
    EXPECT_EQ(cookie(), "-");
}

}  // namespace
