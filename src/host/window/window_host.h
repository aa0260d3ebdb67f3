// The window front end: the machine's display in an SDL window shaped like a VGA monitor,
// the host keyboard and pointer as the PC's keyboard and mouse, the machine's sound on the
// host's sound device, and the machine's clock tied to the wall clock.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/sound_device.h"
#include "host/window/frame_pacing.h"
#include "host/window/picture_scaler.h"
#include "pc/host.h"
#include "pc/video/display_watch.h"
#include "pc/video/frame.h"
#include "pc/video/vga.h"

namespace host {

struct WindowOptions {
    // 0: the default 960 x 720 window; N: an N x (640 x 480) window.
    int scale = 0;
    // How the picture is scaled to the window (see ScaleMode).
    ScaleMode filter = ScaleMode::sharp;
    bool fullscreen = false;
    bool audio = true;
    // The title bar says so when the program runs in modern mode.
    bool modern = false;
    // How long the picture must stand still, with the program only polling the keyboard,
    // before the window sleeps `rest_slack_ns` past each frame: how far the machine may then
    // trail the wall clock (kept well inside MAX_LAG_NS).
    int64_t rest_after_ns = 1'000'000'000;
    int64_t rest_slack_ns = 60'000'000;
    // SDL's video driver to use; empty for SDL's own choice (tests use "dummy").
    std::string video_driver;
};

class WindowHost : public pc::Host {
public:
    static constexpr int AUDIO_RATE_HZ = 44100;
    static constexpr int AUDIO_CHANNELS = 2;
    // How long the sound device keeps running after the machine fell silent.
    static constexpr int64_t AUDIO_HOLD_NS = 1'000'000'000;
    static constexpr int DEFAULT_WIDTH = 960;
    static constexpr int DEFAULT_HEIGHT = 720;
    // The pointer's space in driver units; eight a text cell.
    static constexpr int MOUSE_SPACE_W = 640;
    static constexpr int MOUSE_SPACE_H = 200;
    // Keys that wait here for room in the BIOS buffer; more are lost, as the BIOS beeps and
    // drops keys when the program does not read them.
    static constexpr size_t MAX_PENDING_KEYS = 16;
    // How far the machine may fall behind the wall clock before it stops catching up and
    // picks up from the present (a long computation took real time; a PC would not have
    // replayed the missed frames either).
    static constexpr int64_t MAX_LAG_NS = 100'000'000;

    // Fills `frames` 16-bit stereo frames (left, right) at AUDIO_RATE_HZ. Runs on the audio
    // thread.
    using AudioSource = std::function<void(int16_t* out, int frames)>;
    using TextSink = std::function<void(std::string_view utf8)>;

    // `console` receives the program's console output as UTF-8; `warnings` our own messages.
    WindowHost(WindowOptions options, TextSink console, TextSink warnings);
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window and the sound device. Returns an empty string, or why there can be no
    // window (nothing is left open then). A missing sound device is only a warning.
    std::string open();
    // Closes the sound device and the window: the program has ended. Call it before the
    // machine whose sound feeds the device goes away.
    void close();

    // The sound the device plays; empty for silence. `audible` (program thread; may be empty
    // for "always") tells whether the machine may be making a sound: the device is paused
    // while it has been silent for a while, so an idle machine costs no sound processing.
    void set_audio_source(AudioSource source, std::function<bool()> audible = {});
    bool has_audio_device() const { return m_audio_device.is_open(); }

    // The name shown after the program's in the title bar (the file a viewer shows); empty
    // for none.
    void set_title_detail(std::string_view detail);
    // "Quendalmorix", or "Quendalmorix (modern)" in modern mode.
    std::string base_title() const;

    void frame(pc::Machine& machine) override;
    int64_t idle(pc::Machine& machine, int64_t until_ns, pc::WaitReason reason) override;
    void console_text(std::string_view cp437) override;
    void viewing(std::string_view dos_name) override { set_title_detail(dos_name); }

    // Draws the machine's display as it is now and presents it, whether or not it changed
    // (frame() calls it for changed displays; benchmarks measure it).
    void show(const pc::Machine& machine);

    // The window's area the picture fills: the largest 4:3 rectangle, centred.
    static SDL_Rect picture_rect(int window_w, int window_h);
    SDL_Window* window() const { return m_window; }
    SDL_Renderer* renderer() const { return m_renderer; }

private:
    int64_t wall_ns() const;
    int64_t wall_of(int64_t machine_ns) const { return m_anchor_wall_ns + (machine_ns - m_anchor_machine_ns); }
    void anchor(const pc::Machine& machine);

    bool pump_events(pc::Machine& machine);
    bool handle_event(pc::Machine& machine, const SDL_Event& event);
    bool handle_key_down(pc::Machine& machine, const SDL_KeyboardEvent& key);
    bool handle_wheel(pc::Machine& machine, const SDL_MouseWheelEvent& wheel);
    bool handle_text(pc::Machine& machine, const char* utf8);
    void note_input(pc::Machine& machine);
    void queue_key(pc::Machine& machine, uint16_t entry, bool repeat);
    void feed_keys(pc::Machine& machine);
    void move_pointer(pc::Machine& machine, int dx_px, int dy_px);
    void update_capture(pc::Machine& machine);
    void after_events(pc::Machine& machine);
    void update_audio();
    // Sleeps until the display's connection has something to read or `wait_ns` have passed;
    // whether it has.
    bool wait_for_display(int64_t wait_ns) const;
    int64_t idle_after_stop(pc::Machine& machine, int64_t until_ns, pc::WaitReason reason);

    bool display_changed(const pc::Machine& machine);
    void upload();
    // Scales the last frame into m_picture at the size of the picture rectangle (software
    // renderer only).
    void scale_picture();
    void present();
    // Presents what waits: after an uncovered or resized window at once, a held frame at the
    // monitor's next refresh.
    void present_due();
    void create_renderer();
    void update_refresh();
    // The monitor's refresh period where presents wait for it; 0 where they do not.
    int64_t pacing_ns() const { return m_vsync ? m_refresh_ns : 0; }
    void toggle_fullscreen();

    static void audio_callback(void* self, uint8_t* stream, int len);

    WindowOptions m_options;
    TextSink m_console;
    TextSink m_warnings;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;    // the mode's own pixels
    SDL_Texture* m_prescaled = nullptr;  // whole-pixel enlargement for smooth scaling
    int m_texture_w = 0, m_texture_h = 0;
    int m_prescaled_w = 0, m_prescaled_h = 0;
    // With SDL's software renderer the picture is scaled by us, into m_picture at its final
    // size, which the renderer then only copies: SDL's own stretching costs most of a frame.
    bool m_software = false;
    PictureScaler m_scaler;
    SDL_Texture* m_picture = nullptr;
    int m_picture_w = 0, m_picture_h = 0;
    bool m_video_inited = false;

    int m_event_fd = -1;  // the display's connection, where there is one to sleep on

    SoundDevice m_audio_device;
    std::mutex m_audio_mutex;
    AudioSource m_audio_source;
    bool m_has_audio_source = false;  // program thread's view, without the lock
    std::function<bool()> m_audible;
    bool m_audio_running = false;
    int64_t m_audible_until_ns = 0;

    pc::Frame m_frame;
    bool m_have_frame = false;
    bool m_need_present = false;
    bool m_frame_held = false;  // a drawn frame not yet presented
    bool m_vsync = false;
    int64_t m_refresh_ns = 0;   // the monitor's refresh period
    int64_t m_last_present_ns = NEVER_PRESENTED;
    // What the last drawn frame was drawn from, to skip drawing an unchanged display.
    pc::DisplayWatch m_display_watch;
    uint16_t m_seen_beat = 0;  // the cursor's and blinking characters' phase at the last frame
    bool m_blink_in_memory = false;

    // When the picture last changed or input last came (wall clock).
    int64_t m_last_change_wall_ns = 0;
    bool m_trailing_from_rest = false;  // the machine trails the wall clock after a rest

    bool m_anchored = false;
    int64_t m_anchor_wall_ns = 0;
    int64_t m_anchor_machine_ns = 0;

    std::deque<uint16_t> m_pending_keys;
    bool m_swallow_text = false;
    bool m_last_key_repeat = false;
    int m_alt_number = -1;  // the Alt-keypad code being typed; -1 when none
    int m_mouse_rem_x = 0, m_mouse_rem_y = 0;
    uint8_t m_buttons = 0;
    bool m_focus = true;
    bool m_captured = false;

    bool m_close_requested = false;
    bool m_stopped = false;
    int64_t m_stopped_wait_since_ns = -1;
};

}  // namespace host
