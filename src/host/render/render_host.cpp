#include "host/render/render_host.h"

#include "pc/machine.h"

namespace host {

namespace {
constexpr size_t CONSOLE_TAIL_BYTES = 1024;
}

void RenderHost::frame(pc::Machine& machine)
{
    if (machine.now_ns() > TIME_LIMIT_NS)
        throw pc::HostStop{STOP_TIME_LIMIT};
}

int64_t RenderHost::idle(pc::Machine& machine, int64_t until_ns, pc::WaitReason reason)
{
    if (reason == pc::WaitReason::input && machine.keyboard().empty()) {
        pc::render_frame(machine.vga(), STILL_FRAME_NUMBER, m_screen);
        throw pc::HostStop{STOP_WAITING};
    }
    return until_ns;
}

void RenderHost::console_text(std::string_view cp437)
{
    m_console.append(cp437);
    if (m_console.size() > 2 * CONSOLE_TAIL_BYTES)
        m_console.erase(0, m_console.size() - CONSOLE_TAIL_BYTES);
}

std::string RenderHost::last_console_line() const
{
    size_t end = m_console.find_last_not_of("\r\n");
    if (end == std::string::npos)
        return {};
    size_t start = m_console.find_last_of("\r\n", end);
    start = start == std::string::npos ? 0 : start + 1;
    return m_console.substr(start, end - start + 1);
}

}  // namespace host
