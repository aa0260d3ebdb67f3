#include "pc/machine.h"
#include "pc/video/mode12.h"

#include <algorithm>
#include <limits>

#include "pc/video/mode13.h"

namespace pc {

namespace {
constexpr int64_t RETRACE_NS = 64'000;  // two scan lines of vertical sync at 31.5 kHz
}

Machine::Machine(const Profile& profile, Host& host, const std::string& dos_root,
                 const std::string& start_dir)
    : m_profile(profile), m_host(host), m_video_bios(*this), m_vesa_bios(*this), m_keyboard(m_bda),
      m_mouse(profile.mouse_buttons), m_cpu(profile.cpu_class),
      m_dos(std::make_unique<Dos>(profile.drive, dos_root, start_dir)),
      m_runtime(std::make_unique<Runtime>(*this, profile.heap_bytes))
{
    // In modern mode the disk shows ZIP packs as the directories they are to DOS; without it
    // they list as files, and are entered only by name.
    m_dos->set_packs_as_directories(profile.modern);
    install_mode13(*this);
    m_vesa_bios.install();
    install_mode12(*this);
    // The VGA BIOS starts with 400 scan lines for the text modes.
    m_bda.set_byte(bda::VGA_FLAGS, bda::VGA_FLAGS_400_LINES);
    m_video_bios.set_mode(0x03);
    retime_display();
    for (uint16_t port : {uint16_t{0x42}, uint16_t{0x43}, uint16_t{0x61}, uint16_t{0x388}, uint16_t{0x389}})
        add_port(port, [this, port] { return m_sound.in(port, m_now_ns); },
                 [this, port](uint8_t value) { m_sound.out(port, value, m_now_ns); });
}

Machine::~Machine() = default;

uint8_t Machine::in(uint16_t port)
{
    switch (port) {
    case 0x3c1:
        return m_vga.attribute.read_data();
    case 0x3c5:
        return m_vga.sequencer[m_vga.sequencer_index & 7];
    case 0x3c7:
        return m_vga.dac.state();
    case 0x3c8:
        return m_vga.dac.write_index();
    case 0x3c9:
        return m_vga.dac.read_data();
    case 0x3cc:
        return m_vga.misc_output;
    case 0x3cf:
        return m_vga.graphics_index < m_vga.graphics.size() ? m_vga.graphics[m_vga.graphics_index] : 0xff;
    case 0x3d4:
        return m_vga.crtc.index();
    case 0x3d5:
        return m_vga.crtc.read_data();
    case 0x3da:
        return read_input_status();
    default:
        if (auto it = m_port_readers.find(port); it != m_port_readers.end())
            return it->second();
        return 0xff;
    }
}

void Machine::out(uint16_t port, uint8_t value)
{
    switch (port) {
    case 0x3c0:
        m_vga.attribute.write(value);
        break;
    case 0x3c4:
        m_vga.sequencer_index = value;
        break;
    case 0x3c5:
        m_vga.sequencer[m_vga.sequencer_index & 7] = value;
        break;
    case 0x3c7:
        m_vga.dac.set_read_index(value);
        break;
    case 0x3c8:
        m_vga.dac.set_write_index(value);
        break;
    case 0x3c9:
        m_vga.dac.write_data(value);
        break;
    case 0x3c2:
        m_vga.misc_output = value;
        break;
    case 0x3ce:
        m_vga.graphics_index = value;
        break;
    case 0x3cf:
        if (m_vga.graphics_index < m_vga.graphics.size())
            m_vga.graphics[m_vga.graphics_index] = value;
        break;
    case 0x3d4:
        m_vga.crtc.set_index(value);
        break;
    case 0x3d5:
        m_vga.crtc.write_data(value);
        break;
    default:
        if (auto it = m_port_writers.find(port); it != m_port_writers.end())
            it->second(value);
        break;
    }
}

void Machine::add_port(uint16_t port, std::function<uint8_t()> reader, std::function<void(uint8_t)> writer)
{
    if (reader)
        m_port_readers[port] = std::move(reader);
    if (writer)
        m_port_writers[port] = std::move(writer);
}

bool Machine::in_vertical_retrace() const
{
    // The retrace of frame n starts at its frame boundary and lasts RETRACE_NS.
    int64_t last_start = m_next_retrace_ns - frame_period_ns(m_frames_since_epoch);
    return m_frame > 0 && m_now_ns < last_start + RETRACE_NS;
}

int64_t Machine::frame_period_ns(uint64_t n) const
{
    const auto frames = static_cast<int64_t>(n);
    return scale_floor(frames, NS_PER_SECOND, m_vga.refresh_hz) -
           scale_floor(frames - 1, NS_PER_SECOND, m_vga.refresh_hz);
}

int64_t Machine::retrace_end_ns() const
{
    int64_t last_start = m_next_retrace_ns - frame_period_ns(m_frames_since_epoch);
    return last_start + RETRACE_NS;
}

uint8_t Machine::read_input_status()
{
    m_vga.attribute.reset_flip_flop();
    auto status = [&] { return static_cast<uint8_t>(in_vertical_retrace() ? 0x09 : 0x00); };
    uint8_t value = status();
    if (value == m_last_status) {
        // A poll that finds nothing new: the program is waiting for the next edge of the
        // retrace, so let the host sleep until it comes.
        idle(value ? retrace_end_ns() : m_next_retrace_ns, WaitReason::retrace);
        value = status();
    }
    m_last_status = value;
    return value;
}

void Machine::retime_display()
{
    // The next retrace comes one period of the new rate after the last one.
    m_frame_epoch_ns = m_now_ns;
    m_frames_since_epoch = 1;
    m_next_retrace_ns = m_frame_epoch_ns + NS_PER_SECOND / m_vga.refresh_hz;
}

void Machine::advance_to(int64_t t_ns)
{
    // A frame is handed to the host at the end of its vertical retrace: the start address
    // latched when the retrace began and the preset row scan written during it (the way smooth
    // scrolling programs them) then show together, as a VGA displays them.
    constexpr int64_t NONE = std::numeric_limits<int64_t>::max();
    while (true) {
        int64_t tick_ns = timer_tick_time_ns(m_next_tick);
        int64_t present_ns = m_present_pending ? retrace_end_ns() : NONE;
        int64_t next = std::min({m_next_retrace_ns, tick_ns, present_ns});
        if (next > t_ns)
            break;
        m_now_ns = next;
        if (next == tick_ns) {
            ++m_next_tick;
            count_timer_tick();
            for (size_t i = 0; i < m_tick_handlers.size(); ++i)
                m_tick_handlers[i].second();
        }
        if (next == m_next_retrace_ns) {
            ++m_frame;
            ++m_frames_since_epoch;
            m_next_retrace_ns = m_frame_epoch_ns + scale_floor(static_cast<int64_t>(m_frames_since_epoch),
                                                               NS_PER_SECOND, m_vga.refresh_hz);
            m_present_pending = true;
            m_input_wait.note_retrace(m_vga);
        } else if (next == present_ns) {
            m_present_pending = false;
            m_host.frame(*this);
        }
    }
    m_now_ns = std::max(m_now_ns, t_ns);
}

void Machine::count_timer_tick()
{
    // The BIOS counts the ticks of the day and starts over at midnight, leaving a flag for DOS
    // to move its date on.
    uint32_t ticks = m_bda.dword(bda::TIMER_TICKS) + 1;
    if (ticks >= bda::TICKS_PER_DAY) {
        ticks = 0;
        m_bda.set_byte(bda::TIMER_MIDNIGHT, 1);
    }
    m_bda.set_dword(bda::TIMER_TICKS, ticks);
}

void Machine::skip_to(int64_t t_ns)
{
    if (t_ns <= m_now_ns)
        return;
    // Everything due at `t_ns` itself happens, as advance_to would have it.
    advance_to(m_now_ns);
    const int64_t next_tick = first_timer_tick_from(t_ns + 1);
    const int64_t day = bda::TICKS_PER_DAY;
    const int64_t ticks = next_tick - 1;
    if (ticks / day != (m_next_tick - 1) / day)
        m_bda.set_byte(bda::TIMER_MIDNIGHT, 1);
    m_bda.set_dword(bda::TIMER_TICKS, static_cast<uint32_t>(ticks % day));
    m_next_tick = next_tick;
    // The display keeps its timing: the frames that fell in the skipped time are counted.
    const auto frames = static_cast<int64_t>(m_frames_since_epoch);
    const int64_t reached = scale_floor(t_ns - m_frame_epoch_ns, m_vga.refresh_hz, NS_PER_SECOND);
    const int64_t passed = std::max<int64_t>(0, reached - frames + 1);
    m_frame += static_cast<uint64_t>(passed);
    m_frames_since_epoch += static_cast<uint64_t>(passed);
    m_next_retrace_ns = m_frame_epoch_ns + scale_floor(static_cast<int64_t>(m_frames_since_epoch),
                                                       NS_PER_SECOND, m_vga.refresh_hz);
    m_present_pending = false;
    m_now_ns = t_ns;
}

void Machine::idle(int64_t until_ns, WaitReason reason)
{
    int64_t reached = m_host.idle(*this, until_ns, reason);
    advance_to(std::clamp(reached, m_now_ns, until_ns));
}

void Machine::idle_for_input()
{
    struct Waiting {
        InputWait& wait;
        explicit Waiting(InputWait& w) : wait(w) { wait.begin_wait(); }
        ~Waiting() { wait.end_wait(); }
    } waiting(m_input_wait);
    idle(m_next_retrace_ns, WaitReason::input);
}

bool Machine::poll_keyboard()
{
    const bool found = !m_keyboard.empty();
    m_input_wait.note_poll(found);
    return found;
}

void Machine::delay_ms(int ms)
{
    int64_t until = m_now_ns + ms * NS_PER_MS;
    while (m_now_ns < until)
        idle(until, WaitReason::delay);
}

void Machine::beep(int frequency_hz, int duration_ms)
{
    // As the BIOS does it: PIT channel 2 in square-wave mode, the speaker gate on port 61h.
    auto count = static_cast<uint16_t>(PIT_HZ / std::max(frequency_hz, 19));
    out(0x43, 0xb6);
    out(0x42, static_cast<uint8_t>(count));
    out(0x42, static_cast<uint8_t>(count >> 8));
    out(0x61, static_cast<uint8_t>(in(0x61) | 0x03));
    delay_ms(duration_ms);
    out(0x61, static_cast<uint8_t>(in(0x61) & ~0x03));
}

int Machine::add_tick_handler(std::function<void()> handler)
{
    int id = m_next_tick_id++;
    m_tick_handlers.emplace_back(id, std::move(handler));
    return id;
}

void Machine::remove_tick_handler(int id)
{
    std::erase_if(m_tick_handlers, [id](const auto& h) { return h.first == id; });
}

}  // namespace pc
