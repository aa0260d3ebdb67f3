// The emulated PC: it owns every device and service and the clock that drives them. The
// program talks to it as to the real machine (ports, memory, software interrupts, DOS); a
// front end drives it through the Host interface.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "pc/bios_data_area.h"
#include "pc/clock.h"
#include "pc/cpu_probe.h"
#include "pc/host.h"
#include "pc/profile.h"
#include "pc/regs.h"
#include "pc/dos/dos.h"
#include "pc/input/input_wait.h"
#include "pc/input/keyboard_buffer.h"
#include "pc/input/mouse_driver.h"
#include "pc/runtime/runtime.h"
#include "pc/sound/sound.h"
#include "pc/video/vga.h"
#include "pc/video/vesa_bios.h"
#include "pc/video/video_bios.h"

namespace pc {

class Machine {
public:
    // `host` drives the machine; it must outlive it. `dos_root` is the host directory that
    // the profile's drive maps (normally "/"); `start_dir` the host directory current at start.
    Machine(const Profile& profile, Host& host, const std::string& dos_root, const std::string& start_dir);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const Profile& profile() const { return m_profile; }
    Host& host() { return m_host; }

    // Port I/O, byte wide.
    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);

    // Software interrupts that take and give registers only (10h, 15h, 16h, 21h functions
    // without buffers, 2Fh, 33h). DOS services with buffers are typed: see dos().
    void int86(uint8_t number, Regs& regs);

    // Devices and services.
    Vga& vga() { return m_vga; }
    const Vga& vga() const { return m_vga; }
    VideoBios& video_bios() { return m_video_bios; }
    VesaBios& vesa_bios() { return m_vesa_bios; }
    BiosDataArea& bda() { return m_bda; }
    const BiosDataArea& bda() const { return m_bda; }
    KeyboardBuffer& keyboard() { return m_keyboard; }
    MouseDriver& mouse() { return m_mouse; }
    Dos& dos() { return *m_dos; }
    Runtime& runtime() { return *m_runtime; }
    CpuProbe& cpu() { return m_cpu; }
    // The speaker's timer, the OPL2 and the music player; front ends take samples from it.
    Sound& sound() { return m_sound; }

    // Time. now_ns() is machine time; frame() counts vertical retraces since power-on.
    int64_t now_ns() const { return m_now_ns; }
    uint64_t frame() const { return m_frame; }
    bool in_vertical_retrace() const;
    // Runs the clock forward to `t_ns`, delivering retraces and timer ticks on the way.
    void advance_to(int64_t t_ns);
    // Moves the clock forward to `t_ns` at once, as though the machine had stood that long
    // with nobody watching: no frame reaches the host and no tick handler runs for the time
    // skipped, but the BIOS tick count and the frame count are what they would be. Long runs
    // are tested from here.
    void skip_to(int64_t t_ns);
    // The program waits: the host may sleep until `until_ns`; the clock moves to where it let
    // time pass to.
    void idle(int64_t until_ns, WaitReason reason);
    // A read or a poll of the keyboard found it empty: let one frame pass (or less, when input
    // comes). The program waits for input meanwhile.
    void idle_for_input();
    // The program's own look at the keyboard buffer (its head against its tail), which gives
    // no time away: true when a key waits. Loops paced by the retrace poll this way.
    bool poll_keyboard();
    // True while the program waits for input with an empty keyboard buffer: in a keyboard
    // read, in a poll that gives the frame away, or polling on its own for frames in which
    // nothing it shows changed (pc/input/input_wait.h). Front ends ask it to tell a
    // program at rest from one at work.
    bool waiting_for_input() const { return m_input_wait.waiting(); }
    void delay_ms(int ms);
    int64_t next_retrace_ns() const { return m_next_retrace_ns; }
    int64_t retrace_end_ns() const;
    // A tone on the PC speaker through PIT channel 2 and port 61h, for `duration_ms`.
    void beep(int frequency_hz, int duration_ms);

    // Devices outside the core claim their ports here (the PIT, the OPL2 chip).
    void add_port(uint16_t port, std::function<uint8_t()> reader, std::function<void(uint8_t)> writer);

    // Called on every timer tick (interrupt 1Ch) on the machine's clock. Returns an id for
    // remove_tick_handler.
    int add_tick_handler(std::function<void()> handler);
    void remove_tick_handler(int id);

    // The video mode changed its refresh rate: the next retrace comes on the new timing.
    void retime_display();

private:
    uint8_t read_input_status();
    int64_t frame_period_ns(uint64_t n) const;
    void count_timer_tick();

    Profile m_profile;
    Host& m_host;
    Vga m_vga;
    VideoBios m_video_bios;
    VesaBios m_vesa_bios;
    BiosDataArea m_bda;
    KeyboardBuffer m_keyboard;
    InputWait m_input_wait{m_keyboard};
    MouseDriver m_mouse;
    CpuProbe m_cpu;
    std::unique_ptr<Dos> m_dos;
    std::unique_ptr<Runtime> m_runtime;
    Sound m_sound;

    int64_t m_now_ns = 0;
    uint64_t m_frame = 0;
    int64_t m_frame_epoch_ns = 0;     // time of retrace number m_frames_since_epoch = 0
    uint64_t m_frames_since_epoch = 0;
    int64_t m_next_retrace_ns = 0;
    int64_t m_next_tick = 1;
    uint8_t m_last_status = 0xff;
    bool m_present_pending = false;  // a retrace began; its frame goes out when it ends
    uint8_t m_pending_scan = 0;
    std::map<uint16_t, std::function<uint8_t()>> m_port_readers;
    std::map<uint16_t, std::function<void(uint8_t)>> m_port_writers;
    std::vector<std::pair<int, std::function<void()>>> m_tick_handlers;
    int m_next_tick_id = 1;
};

}  // namespace pc
