// The front end of a rendering run: a virtual clock that never waits, no sound, and a stop at
// the first moment the program waits for a key with nothing typed, when the screen is what
// the viewer shows. It keeps the program's last console lines, whose last line is the
// viewer's own complaint when a viewer ends the program.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/host.h"
#include "pc/video/frame.h"

namespace host {

class RenderHost : public pc::Host {
public:
    // A viewer that neither waits for a key nor ends within this much machine time is
    // stopped (ten minutes: every real file waits within seconds).
    static constexpr int64_t TIME_LIMIT_NS = 600 * 1'000'000'000LL;
    // The exit code of the HostStop thrown at the wait for a key, and at the time limit.
    static constexpr int STOP_WAITING = 0;
    static constexpr int STOP_TIME_LIMIT = 124;

    void frame(pc::Machine& machine) override;
    int64_t idle(pc::Machine& machine, int64_t until_ns, pc::WaitReason reason) override;
    void console_text(std::string_view cp437) override;

    // The screen at the wait for a key (valid once the run stopped with STOP_WAITING).
    const pc::Frame& screen() const { return m_screen; }
    // The last line the program wrote to its console, without its line end.
    std::string last_console_line() const;

private:
    pc::Frame m_screen;
    std::string m_console;  // the tail of the console output
};

// The frame number at which a text screen shows its blinking characters and no cursor: a
// picture is the screen without the things that blink.
constexpr uint64_t STILL_FRAME_NUMBER = 8;

}  // namespace host
