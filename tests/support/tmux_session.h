// A detached pane on a tmux server of the test's own: its socket lies in the test's directory
// and it reads no configuration file, so neither a user's server nor their settings take part.
#pragma once
#include <filesystem>
#include <string>

#include "support/program_process.h"

namespace qmtest {

class TmuxSession {
public:
    TmuxSession(const std::filesystem::path& dir, const std::string& command)
        : m_tmux("tmux -S " + shell_quote((dir / "tmux.sock").string()) + " -f /dev/null")
    {
        run_command(m_tmux + " new-session -d -s qmtest -x 100 -y 30 " + shell_quote(command) +
                    " 2>&1");
    }
    ~TmuxSession() { run_command(m_tmux + " kill-server 2>/dev/null"); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    std::string capture(const std::string& flags = "-p") const
    {
        return run_command(m_tmux + " capture-pane " + flags + " -t qmtest");
    }
    std::string flag(const std::string& name) const
    {
        std::string v = run_command(m_tmux + " display -p -t qmtest '#{" + name + "}'");
        return v.substr(0, v.find('\n'));
    }
    void keys(const std::string& names) const
    {
        run_command(m_tmux + " send-keys -t qmtest " + names);
    }

private:
    std::string m_tmux;
};

}  // namespace qmtest
