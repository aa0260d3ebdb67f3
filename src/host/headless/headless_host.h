// The headless front end: a virtual clock that advances only when the program waits, input
// from a script, the machine's state written as JSON dumps and PNG snapshots. Tests and outside
// checks observe the program through it.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/script.h"
#include "pc/host.h"

namespace host {

class HeadlessHost : public pc::Host {
public:
    // How long the program may wait for input once the script is spent.
    static constexpr int64_t SPENT_SCRIPT_WAIT_NS = 30 * 1'000'000'000LL;

    using TextSink = std::function<void(std::string_view utf8)>;

    // `console` receives the program's console output as UTF-8; `errors` our own messages.
    HeadlessHost(std::vector<ScriptCommand> script, TextSink console, TextSink errors);

    void frame(pc::Machine& machine) override;
    int64_t idle(pc::Machine& machine, int64_t until_ns, pc::WaitReason reason) override;
    void console_text(std::string_view cp437) override;
    // Called at every retrace before the script moves on (the audio recorder catches up).
    void on_frame(std::function<void(pc::Machine&)> hook) { m_on_frame = std::move(hook); }

private:
    enum class Block : uint8_t { none, frames, idle, done };

    void run_script(pc::Machine& machine);
    void feed_keys(pc::Machine& machine);

    std::vector<ScriptCommand> m_script;
    size_t m_next = 0;
    Block m_block = Block::none;
    uint64_t m_until_frame = 0;
    std::deque<uint16_t> m_pending_keys;
    int64_t m_waiting_since_ns = -1;
    TextSink m_console;
    TextSink m_errors;
    std::function<void(pc::Machine&)> m_on_frame;
};

}  // namespace host
