#include "host/pulse_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace host {

namespace {

namespace fs = std::filesystem;

// Where the client looks, as it names them.
constexpr const char* SYSTEM_SOCKET = "/var/run/pulse/native";
constexpr const char* SOCKET_NAME = "native";
constexpr const char* COOKIE_NAME = "cookie";
constexpr const char* LEGACY_COOKIE_NAME = ".pulse-cookie";
constexpr const char* ZERO_COOKIE = "/dev/zero";
// The cookie the client reads is this long; a shorter file it would fill in.
constexpr uintmax_t COOKIE_BYTES = 256;

using Getenv = std::function<const char*(const char*)>;

std::optional<std::string> variable(const Getenv& getenv, const char* name)
{
    const char* value = getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

bool is_socket_file(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool is_full_cookie(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error) && fs::file_size(path, error) >= COOKIE_BYTES &&
           ::access(path.c_str(), R_OK) == 0;
}

// The client's folder for its settings: ~/.pulse when it exists (older clients made it),
// otherwise pulse/ under $XDG_CONFIG_HOME or ~/.config.
std::optional<fs::path> pulse_home(const Getenv& getenv)
{
    const auto home = variable(getenv, "HOME");
    if (!home)
        return std::nullopt;
    std::error_code error;
    if (fs::exists(fs::path(*home) / ".pulse", error))
        return fs::path(*home) / ".pulse";
    if (const auto config = variable(getenv, "XDG_CONFIG_HOME"))
        return fs::path(*config) / "pulse";
    return fs::path(*home) / ".config" / "pulse";
}

std::string machine_id()
{
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (in >> id && !id.empty())
            return id;
    }
    char host[256] = {};
    return ::gethostname(host, sizeof host - 1) == 0 ? std::string(host) : std::string();
}

// The user's server socket, where the client would look for it (it would make the folder
// on the way; we only read).
fs::path user_socket(const Getenv& getenv)
{
    if (const auto runtime = variable(getenv, "PULSE_RUNTIME_PATH"))
        return fs::path(*runtime) / SOCKET_NAME;
    if (const auto runtime = variable(getenv, "XDG_RUNTIME_DIR"))
        return fs::path(*runtime) / "pulse" / SOCKET_NAME;
    // Without a runtime folder, the client keeps a link in its settings folder to one under
    // /tmp that it made the first time.
    const auto home = pulse_home(getenv);
    if (!home)
        return {};
    std::error_code error;
    const fs::path target = fs::read_symlink(*home / (machine_id() + "-runtime"), error);
    return error ? fs::path() : target / SOCKET_NAME;
}

// The client's own settings that decide where it connects and which cookie it reads.
struct ClientConfiguration {
    bool names_server = false;
    bool names_cookie = false;
};

void read_configuration_file(const fs::path& file, ClientConfiguration& configuration)
{
    const auto trim = [](std::string s) {
        const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
        s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
        s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
        return s;
    };
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find_first_of("#;"));
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, equals));
        // An empty value takes a setting back.
        const bool set = !trim(line.substr(equals + 1)).empty();
        if (key == "default-server")
            configuration.names_server = set;
        else if (key == "cookie-file")
            configuration.names_cookie = set;
    }
}

// The client reads one file (the one $PULSE_CLIENTCONFIG names, else the user's, else the
// system's), then the .conf files in the folder of the same name with ".d", in order.
ClientConfiguration client_configuration(const Getenv& getenv)
{
    fs::path file;
    std::error_code error;
    if (const auto named = variable(getenv, "PULSE_CLIENTCONFIG")) {
        file = *named;
    } else {
        const auto home = pulse_home(getenv);
        file = home && fs::exists(*home / "client.conf", error)
                   ? *home / "client.conf"
                   : fs::path("/etc/pulse/client.conf");
    }
    ClientConfiguration configuration;
    read_configuration_file(file, configuration);
    std::vector<fs::path> parts;
    for (fs::directory_iterator it(file.string() + ".d", error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".conf")
            parts.push_back(it->path());
    std::sort(parts.begin(), parts.end());
    for (const fs::path& part : parts)
        read_configuration_file(part, configuration);
    return configuration;
}

// Whether the client finds a cookie where it would otherwise make one.
bool has_cookie(const Getenv& getenv)
{
    const auto home = pulse_home(getenv);
    const auto user = variable(getenv, "HOME");
    return (home && is_full_cookie(*home / COOKIE_NAME)) ||
           (user && is_full_cookie(fs::path(*user) / LEGACY_COOKIE_NAME));
}

}  // namespace

std::vector<EnvSetting> pulse_settings(const Getenv& getenv)
{
    std::vector<EnvSetting> settings;
    const ClientConfiguration configuration = client_configuration(getenv);
    if (!variable(getenv, "PULSE_SERVER") && !configuration.names_server) {
        const fs::path user = user_socket(getenv);
        fs::path server;
        if (!user.empty() && is_socket_file(user))
            server = user;
        else if (is_socket_file(SYSTEM_SOCKET))
            server = SYSTEM_SOCKET;
        else
            server = user.empty() ? fs::path(SYSTEM_SOCKET) : user;
        settings.push_back({"PULSE_SERVER", "unix:" + server.string()});
    }
    if (!variable(getenv, "PULSE_COOKIE") && !configuration.names_cookie && !has_cookie(getenv))
        settings.push_back({"PULSE_COOKIE", ZERO_COOKIE});
    return settings;
}

void apply_pulse_settings()
{
    for (const EnvSetting& setting :
         pulse_settings([](const char* name) { return std::getenv(name); }))
        ::setenv(setting.name.c_str(), setting.value.c_str(), 0);
}

}  // namespace host
