#include "console/escape_watch.h"

#include "pc/machine.h"

namespace qm {

namespace {
constexpr uint8_t KEY_ESCAPE = 27;
}

EscapeWatch::EscapeWatch(pc::Machine& machine) : m_machine(machine), m_armed(machine.keyboard().empty()) {}

bool EscapeWatch::check()
{
    if (m_stopped || !m_armed)
        return m_stopped;
    // Keys reach the machine only where the program lets time pass; a wait of no time lets
    // the front end deliver them while the work goes on.
    m_machine.idle(m_machine.now_ns(), pc::WaitReason::delay);
    pc::KeyboardBuffer& keyboard = m_machine.keyboard();
    if (keyboard.empty())
        return false;
    m_armed = false;
    if ((keyboard.peek() & 0xff) == KEY_ESCAPE) {
        keyboard.pop();
        m_stopped = true;
    }
    return m_stopped;
}

}  // namespace qm
