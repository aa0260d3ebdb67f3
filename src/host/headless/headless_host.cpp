#include "host/headless/headless_host.h"

#include "host/dump.h"
#include "host/png_writer.h"
#include "pc/machine.h"
#include "util/cp437.h"

namespace host {

HeadlessHost::HeadlessHost(std::vector<ScriptCommand> script, TextSink console, TextSink errors)
    : m_script(std::move(script)), m_console(std::move(console)), m_errors(std::move(errors))
{
}

void HeadlessHost::console_text(std::string_view cp437)
{
    m_console(util::cp437_console_to_utf8(util::without_carriage_returns(cp437)));
}

void HeadlessHost::frame(pc::Machine& machine)
{
    if (m_on_frame)
        m_on_frame(machine);
    if (m_block == Block::frames && machine.frame() >= m_until_frame) {
        m_block = Block::none;
        run_script(machine);
    }
}

int64_t HeadlessHost::idle(pc::Machine& machine, int64_t until_ns, pc::WaitReason)
{
    feed_keys(machine);
    if (m_block == Block::none)
        run_script(machine);
    const bool starved = machine.waiting_for_input() && m_pending_keys.empty();
    if (!starved) {
        m_waiting_since_ns = -1;
        return until_ns;
    }
    if (m_block == Block::idle) {
        m_block = Block::none;
        run_script(machine);
        feed_keys(machine);
        if (!machine.keyboard().empty())
            return machine.now_ns();
    }
    if (m_block == Block::done) {
        if (m_waiting_since_ns < 0)
            m_waiting_since_ns = machine.now_ns();
        if (machine.now_ns() - m_waiting_since_ns >= SPENT_SCRIPT_WAIT_NS) {
            m_errors("qmorix: the script is spent and the program has waited 30 seconds for input\n");
            throw pc::HostStop{124};
        }
    }
    return until_ns;
}

void HeadlessHost::feed_keys(pc::Machine& machine)
{
    // Keys wait on our side until the BIOS buffer has room, so a long `type` loses none.
    while (!m_pending_keys.empty() && machine.keyboard().count() < pc::KeyboardBuffer::CAPACITY) {
        uint16_t key = m_pending_keys.front();
        m_pending_keys.pop_front();
        machine.keyboard().push(static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8));
    }
}

void HeadlessHost::run_script(pc::Machine& machine)
{
    while (m_next < m_script.size()) {
        const ScriptCommand& cmd = m_script[m_next++];
        switch (cmd.kind) {
        case ScriptCommand::Kind::keys:
            m_pending_keys.insert(m_pending_keys.end(), cmd.keys.begin(), cmd.keys.end());
            feed_keys(machine);
            break;
        case ScriptCommand::Kind::wait:
            if (cmd.count > 0) {
                m_until_frame = machine.frame() + static_cast<uint64_t>(cmd.count);
                m_block = Block::frames;
                return;
            }
            break;
        case ScriptCommand::Kind::idle:
            m_block = Block::idle;
            return;
        case ScriptCommand::Kind::mouse_move:
            machine.mouse().move_by(cmd.dx, cmd.dy);
            break;
        case ScriptCommand::Kind::mouse_button: {
            uint8_t mask = machine.mouse().buttons();
            mask = cmd.down ? static_cast<uint8_t>(mask | cmd.button_mask)
                            : static_cast<uint8_t>(mask & ~cmd.button_mask);
            machine.mouse().set_buttons(mask);
            break;
        }
        case ScriptCommand::Kind::dump:
            if (!write_text_file(cmd.path, dump_json(machine)))
                m_errors("qmorix: cannot write " + cmd.path + "\n");
            break;
        case ScriptCommand::Kind::snap: {
            pc::Frame frame;
            pc::render_frame(machine.vga(), machine.frame(), frame);
            if (!write_png(cmd.path, frame))
                m_errors("qmorix: cannot write " + cmd.path + "\n");
            break;
        }
        }
    }
    m_block = Block::done;
}

}  // namespace host
