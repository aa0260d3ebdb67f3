// The PulseAudio client's settings, given through its environment before SDL looks for a sound
// device, so that the look creates nothing on disk. Left alone, the client makes its runtime
// directory (~/.config/pulse and /tmp/pulse-*, or $XDG_RUNTIME_DIR/pulse) to find the server's
// socket even when no server runs, and writes a new cookie file when it finds none. Naming
// the server's socket (PULSE_SERVER) and a cookie to read (PULSE_COOKIE) spares both.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace host {

struct EnvSetting {
    std::string name;
    std::string value;
};

// Reads the environment through `getenv` and the disk read-only, and gives the variables to
// set. Nothing a user has set is given: not a variable of theirs, nor a server or a cookie
// file named in their client.conf.
// - PULSE_SERVER: the first server socket the client itself would try (the user's, then the
//   system's). When none exists, the user's socket path all the same: the client then fails
//   to connect without making a directory, and SDL moves on to its next driver.
// - PULSE_COOKIE, only when the client would make a cookie file: /dev/zero, a cookie of
//   zeros, which is what the client sends when it has none (a server of the same user lets
//   us in by our credentials).
std::vector<EnvSetting> pulse_settings(const std::function<const char*(const char*)>& getenv);

// Sets the variables of `pulse_settings` for this process (where they are still unset).
// Called before the sound subsystem starts.
void apply_pulse_settings();

}  // namespace host
