#include "host/terminal/terminal_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "host/terminal/terminal_io.h"
#include "host/wheel_keys.h"
#include "host/terminal/terminal_sound.h"
#include "pc/machine.h"
#include "util/cp437.h"

namespace host {

namespace {

// After a stop, the exit procedures still run; should they wait on and on, the run is
// stopped again after this much machine time.
constexpr int64_t STOP_GRACE_NS = 10 * pc::NS_PER_SECOND;

// Mouse driver button mask bits, by the terminal's button number (0 left, 1 middle, 2 right).
constexpr uint8_t BUTTON_MASK[3] = {0x01, 0x04, 0x02};

}  // namespace

TerminalHost::TerminalHost(TerminalIo& io, ColourDepth depth) : m_io(io), m_painter(depth) {}

int64_t TerminalHost::wall_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TerminalHost::attach(pc::Machine& machine)
{
    const pc::Vga& vga = machine.vga();
    m_user_kind = vga.kind;
    m_user_dac = vga.dac.entries();
    for (int i = 0; i < pc::VgaAttribute::REGISTERS; ++i)
        m_user_attribute[static_cast<size_t>(i)] = vga.attribute.reg(i);
    m_user_start = vga.crtc.start_address();
    m_user_line_compare = vga.crtc.line_compare();
    m_epoch_ns = wall_ns() - machine.now_ns();
    m_io.size(m_columns, m_rows);
}

void TerminalHost::console_text(std::string_view cp437)
{
    // The terminal's own output processing makes a line end of LF.
    const std::string text = util::without_carriage_returns(cp437);
    if (m_alternate) {
        m_held += text;
        if (m_held.size() > MAX_HELD_TEXT)
            m_held.erase(0, m_held.size() - MAX_HELD_TEXT);
        return;
    }
    if (!m_closed)
        m_closed = !m_io.write_all(util::cp437_console_to_utf8(text));
}

bool TerminalHost::screen_taken(const pc::Machine& machine) const
{
    // The program leaves the console driver's screen by fading the palette (the browser), by
    // setting a graphics mode or by moving the display: from then on the screen is its own.
    // The text it writes before that is the start-up log, already printed.
    const pc::Vga& vga = machine.vga();
    if (vga.kind != m_user_kind || vga.dac.entries() != m_user_dac ||
        vga.crtc.start_address() != m_user_start || vga.crtc.line_compare() != m_user_line_compare)
        return true;
    for (int i = 0; i < pc::VgaAttribute::REGISTERS; ++i)
        if (vga.attribute.reg(i) != m_user_attribute[static_cast<size_t>(i)])
            return true;
    return false;
}

void TerminalHost::take_screen(pc::Machine& machine)
{
    m_io.size(m_columns, m_rows);
    if (m_columns < MIN_COLUMNS || m_rows < MIN_ROWS) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "qmorix: the terminal has %dx%d cells; the viewer needs at least %dx%d\n",
                      m_columns, m_rows, MIN_COLUMNS, MIN_ROWS);
        m_io.write_all(message);
        stop(machine, 1);
    }
    m_io.enter_alternate();
    m_alternate = true;
    m_painter.invalidate();
    m_snapshot_valid = false;
}

void TerminalHost::stop(const pc::Machine& machine, int exit_code)
{
    if (!m_stopped) {
        m_stopped = true;
        m_stop_code = exit_code;
        m_stopped_at_ns = machine.now_ns();
    }
    throw pc::HostStop{exit_code};
}

void TerminalHost::send(const std::string& bytes)
{
    if (!bytes.empty() && !m_closed)
        m_closed = !m_io.write_all(bytes);
}

void TerminalHost::handle_signals(pc::Machine& machine)
{
    if (m_io.take_resumed()) {
        m_io.reapply_raw();
        m_mouse_reporting = false;
        m_painter.invalidate();
        m_snapshot_valid = false;
    }
    if (m_io.take_resized()) {
        m_io.size(m_columns, m_rows);
        m_painter.invalidate();
        m_snapshot_valid = false;
    }
    if (m_io.take_hangup())
        m_closed = true;
    if (m_stopped) {
        // Once stopped, the exit procedures run without us waiting for anything.
        if (machine.now_ns() - m_stopped_at_ns > STOP_GRACE_NS)
            throw pc::HostStop{m_stop_code};
        return;
    }
    if (m_closed)
        stop(machine, 0);
}

bool TerminalHost::display_unchanged(const pc::Machine& machine)
{
    const pc::Vga& vga = machine.vga();
    std::array<uint8_t, pc::VgaCrtc::REGISTERS> crtc{};
    for (int i = 0; i < pc::VgaCrtc::REGISTERS; ++i)
        crtc[static_cast<size_t>(i)] = vga.crtc.reg(i);
    std::array<uint8_t, pc::VgaAttribute::REGISTERS> attribute{};
    for (int i = 0; i < pc::VgaAttribute::REGISTERS; ++i)
        attribute[static_cast<size_t>(i)] = vga.attribute.reg(i);
    const bool text = vga.kind == pc::DisplayKind::text;
    // The blink phase matters only when something can blink.
    const bool blink_phase =
        text && vga.attribute.blink_enabled() && ((machine.frame() / 16) & 1) != 0;
    const std::array<int, 5> shape = {static_cast<int>(vga.kind), vga.width_px, vga.height_px,
                                      vga.bytes_per_row, blink_phase ? 1 : 0};
    const bool same = m_snapshot_valid && m_snapshot_shape == shape &&
                      m_snapshot_dac == vga.dac.entries() && m_snapshot_crtc == crtc &&
                      m_snapshot_attribute == attribute &&
                      m_snapshot_sequencer == vga.sequencer &&
                      m_snapshot_graphics == vga.graphics &&
                      (text ? m_snapshot_text == vga.text
                            : m_snapshot_memory == vga.graphics_memory);
    if (same)
        return true;
    m_snapshot_shape = shape;
    m_snapshot_dac = vga.dac.entries();
    m_snapshot_crtc = crtc;
    m_snapshot_attribute = attribute;
    m_snapshot_sequencer = vga.sequencer;
    m_snapshot_graphics = vga.graphics;
    if (text)
        m_snapshot_text = vga.text;
    else
        m_snapshot_memory = vga.graphics_memory;
    m_snapshot_valid = true;
    return false;
}

void TerminalHost::frame(pc::Machine& machine)
{
    if (m_finished)
        return;
    handle_signals(machine);
    if (m_sound)
        m_sound->update(machine);
    if (m_stopped)
        return;
    if (!m_alternate) {
        if (!screen_taken(machine))
            return;
        take_screen(machine);
    }
    const bool want_mouse = machine.mouse().in_use();
    if (want_mouse != m_mouse_reporting) {
        m_io.set_mouse_reporting(want_mouse);
        m_mouse_reporting = want_mouse;
        m_mouse_column = m_mouse_row = -1;
    }
    if (!m_crop_notice.empty() && wall_ns() >= m_crop_notice_until_ns) {
        m_crop_notice.clear();
        m_snapshot_valid = false;  // the row under the notice is drawn again
    }
    // An unchanged display costs a compare of its memory and registers, nothing more.
    if (display_unchanged(machine))
        return;
    // Behind the wall clock or with the terminal's queue full: this frame is skipped, a later
    // one shows the state.
    if (wall_ns() - (m_epoch_ns + machine.now_ns()) > SKIP_LAG_NS ||
        m_io.output_queue() > MAX_OUTPUT_QUEUE) {
        m_snapshot_valid = false;
        return;
    }
    m_composer.compose(machine.vga(), machine.frame(), m_columns, m_rows, m_grid, m_cursor);
    show_crop_notice(machine.vga());
    m_out.clear();
    m_painter.paint(m_grid, m_cursor, m_out);
    send(m_out);
}

int64_t TerminalHost::idle(pc::Machine& machine, int64_t until_ns, pc::WaitReason)
{
    if (m_finished)
        return until_ns;
    handle_signals(machine);
    if (m_stopped)
        return until_ns;
    if (wall_ns() - (m_epoch_ns + machine.now_ns()) > MAX_LAG_NS)
        m_epoch_ns = wall_ns() - machine.now_ns();
    auto reached = [&] { return std::clamp(wall_ns() - m_epoch_ns, machine.now_ns(), until_ns); };

    feed_keys(machine);
    const int64_t deadline = m_epoch_ns + until_ns;
    while (true) {
        int64_t wall = wall_ns();
        if (m_decoder.pending() && wall - m_pending_since_ns >= ESCAPE_WAIT_NS) {
            m_events.clear();
            m_decoder.flush(m_events);
            bool delivered = false;
            for (const InputEvent& e : m_events)
                delivered = deliver(machine, e) || delivered;
            if (delivered)
                return reached();
        }
        int64_t timeout_ns = deadline - wall;
        if (m_decoder.pending())
            timeout_ns = std::min(timeout_ns, m_pending_since_ns + ESCAPE_WAIT_NS - wall);
        // Input is looked at on every wait, also when the machine is late and the wait is
        // over at once; an unfinished key sequence is settled at a later wait.
        const int timeout_ms =
            static_cast<int>(std::max<int64_t>(0, (timeout_ns + 999'999) / 1'000'000));
        if (m_io.wait(timeout_ms) && read_input(machine))
            return reached();
        handle_signals(machine);
        if (m_stopped || wall_ns() >= deadline)
            return until_ns;
    }
}

bool TerminalHost::read_input(pc::Machine& machine)
{
    char buffer[512];
    const long n = m_io.read_input(buffer, sizeof buffer);
    if (n == 0) {
        m_closed = true;  // the terminal is gone
        return false;
    }
    if (n < 0)
        return false;
    const bool was_pending = m_decoder.pending();
    m_events.clear();
    m_decoder.feed(std::string_view(buffer, static_cast<size_t>(n)), m_events);
    if (m_decoder.pending() && (!was_pending || !m_events.empty()))
        m_pending_since_ns = wall_ns();
    bool delivered = false;
    for (const InputEvent& e : m_events)
        delivered = deliver(machine, e) || delivered;
    return delivered;
}

bool TerminalHost::deliver(pc::Machine& machine, const InputEvent& event)
{
    if (event.kind == InputEvent::Kind::key) {
        if (event.ascii == 0x03) {
            // A person in a terminal expects Ctrl+C to get them out; the program reads it as
            // a key. Twice in a row ends the run, the exit procedures (the music's end) and
            // the terminal's restoring still done.
            const int64_t now = wall_ns();
            if (m_last_ctrl_c_ns >= 0 && now - m_last_ctrl_c_ns < CTRL_C_TWICE_NS)
                stop(machine, CTRL_C_EXIT_CODE);
            m_last_ctrl_c_ns = now;
        }
        if (!m_crop_notice.empty())
            m_crop_notice_until_ns = 0;  // seen: the next frame shows the screen again
        m_keys.push_back(static_cast<uint16_t>(event.scan << 8 | event.ascii));
        // What the program wrote before this key has been seen on its screen.
        m_held.clear();
        feed_keys(machine);
        return true;
    }
    if (!m_mouse_reporting)
        return false;
    // A wheel step (codes 64 up, 65 down; 66 and 67 are the sideways wheel) is a cursor key,
    // whatever the modifiers (4 Shift, 8 Meta, 16 Ctrl).
    const int plain_code = event.code & ~0x1c;
    if (!event.release && (plain_code == 0x40 || plain_code == 0x41)) {
        m_keys.push_back(plain_code == 0x40 ? WHEEL_UP_KEY : WHEEL_DOWN_KEY);
        feed_keys(machine);
        return true;
    }
    pc::MouseDriver& mouse = machine.mouse();
    bool changed = false;
    if (m_mouse_column >= 0 && (event.column != m_mouse_column || event.row != m_mouse_row)) {
        mouse.move_by((event.column - m_mouse_column) * pc::MouseDriver::CELL_UNITS,
                      (event.row - m_mouse_row) * pc::MouseDriver::CELL_UNITS);
        changed = true;
    }
    m_mouse_column = event.column;
    m_mouse_row = event.row;
    const int button = event.code & 0x03;
    const bool motion = (event.code & 0x20) != 0;
    const bool wheel = (event.code & 0x40) != 0;
    if (!motion && !wheel && button < 3) {
        uint8_t mask = mouse.buttons();
        mask = event.release ? static_cast<uint8_t>(mask & ~BUTTON_MASK[button])
                             : static_cast<uint8_t>(mask | BUTTON_MASK[button]);
        changed = changed || mask != mouse.buttons();
        mouse.set_buttons(mask);
    }
    return changed;
}

void TerminalHost::show_crop_notice(const pc::Vga& vga)
{
    if (m_columns != m_crop_noticed_columns || m_rows != m_crop_noticed_rows) {
        std::string notice = crop_notice(vga, m_columns, m_rows);
        if (!notice.empty()) {
            m_crop_notice = std::move(notice);
            m_crop_notice_until_ns = wall_ns() + CROP_NOTICE_NS;
            m_crop_noticed_columns = m_columns;
            m_crop_noticed_rows = m_rows;
        }
    }
    if (m_crop_notice.empty() || m_rows <= 0)
        return;
    // Dark text on light grey across the whole row, cut at the terminal's edge.
    const int row = m_rows - 1;
    for (int column = 0; column < m_columns; ++column) {
        Cell& cell = m_grid.at(column, row);
        const auto at = static_cast<size_t>(column);
        cell.glyph = at < m_crop_notice.size() ? static_cast<char32_t>(m_crop_notice[at]) : U' ';
        cell.fg = 0x000000;
        cell.bg = 0xc0c0c0;
    }
    m_cursor.visible = m_cursor.visible && m_cursor.row != row;
}

void TerminalHost::feed_keys(pc::Machine& machine)
{
    // Keys wait on our side until the BIOS buffer has room: a paste loses nothing.
    while (!m_keys.empty() && machine.keyboard().count() < pc::KeyboardBuffer::CAPACITY) {
        const uint16_t key = m_keys.front();
        m_keys.pop_front();
        machine.keyboard().push(static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8));
    }
}

void TerminalHost::finish()
{
    // Whatever runs after this (the machine's own clean-up) no longer reaches the terminal.
    m_finished = true;
    if (m_alternate) {
        m_io.leave_alternate();
        m_alternate = false;
        if (!m_closed && !m_held.empty())
            m_io.write_all(util::cp437_console_to_utf8(m_held));
        m_held.clear();
    }
    m_io.restore();
}

}  // namespace host
