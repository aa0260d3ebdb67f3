#include "host/window/window_host.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "host/quiet_stderr.h"
#include "host/sound_device.h"
#include "host/wheel_keys.h"
#include "host/window/display_info.h"
#include "host/window/key_map.h"
#include "pc/machine.h"
#include "util/cp437.h"

namespace host {

namespace {

constexpr const char* TITLE = "Quendalmorix";
constexpr const char* MODERN_TITLE = "Quendalmorix (modern)";
constexpr int AUDIO_BUFFER_FRAMES = 1024;
constexpr int ASSUMED_REFRESH_HZ = 60;
// A program that waits for a key after the window has gone gets this much machine time
// before it is stopped again.
constexpr int64_t STOPPED_INPUT_WAIT_NS = 30'000'000'000LL;

// The next code point of UTF-8 text; advances `s`. Malformed bytes come out as U+FFFD.
char32_t next_code_point(const char*& s)
{
    auto b = static_cast<unsigned char>(*s++);
    int more = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xe ? 2 : (b >> 3) == 0x1e ? 3 : -1;
    if (more < 0)
        return 0xfffd;
    char32_t cp = more == 0 ? b : b & (0x3f >> more);
    for (int i = 0; i < more; ++i) {
        auto c = static_cast<unsigned char>(*s);
        if ((c & 0xc0) != 0x80)
            return 0xfffd;
        ++s;
        cp = (cp << 6) | (c & 0x3f);
    }
    return cp;
}

int keypad_digit(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_KP_0: return 0;
    case SDL_SCANCODE_KP_1: return 1;
    case SDL_SCANCODE_KP_2: return 2;
    case SDL_SCANCODE_KP_3: return 3;
    case SDL_SCANCODE_KP_4: return 4;
    case SDL_SCANCODE_KP_5: return 5;
    case SDL_SCANCODE_KP_6: return 6;
    case SDL_SCANCODE_KP_7: return 7;
    case SDL_SCANCODE_KP_8: return 8;
    case SDL_SCANCODE_KP_9: return 9;
    default: return -1;
    }
}

// The frame's DAC as the ARGB8888 colour of each index.
void frame_colours(const pc::Frame& frame, uint32_t* colours)
{
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xff000000u | (uint32_t{pc::Frame::expand6(frame.dac[i * 3])} << 16) |
                     (uint32_t{pc::Frame::expand6(frame.dac[i * 3 + 1])} << 8) |
                     pc::Frame::expand6(frame.dac[i * 3 + 2]);
}

}  // namespace

WindowHost::WindowHost(WindowOptions options, TextSink console, TextSink warnings)
    : m_options(std::move(options)), m_console(std::move(console)), m_warnings(std::move(warnings))
{
}

WindowHost::~WindowHost()
{
    close();
}

std::string WindowHost::open()
{
    if (!m_options.video_driver.empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, m_options.video_driver.c_str());
    // With the software renderer, draw straight into the window's shared memory rather than
    // through an OpenGL texture: the OpenGL libraries alone would triple the memory we use.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return std::string("cannot open a window: ") + SDL_GetError();
    }
    m_video_inited = true;
    // SDL falls back to drivers that draw into memory when there is no display; nobody would
    // see that window, so it counts as none unless the user or a test asked for it.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool invisible = driver == "offscreen" || driver == "dummy" || driver == "evdev";
    if (invisible && m_options.video_driver.empty() && !SDL_getenv("SDL_VIDEODRIVER")) {
        close();
        return "cannot open a window: no display can be reached (DISPLAY or WAYLAND_DISPLAY)";
    }

    const bool whole_pixels = m_options.scale > 0;
    const int w = whole_pixels ? 640 * m_options.scale : DEFAULT_WIDTH;
    const int h = whole_pixels ? 480 * m_options.scale : DEFAULT_HEIGHT;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (m_options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    m_window = SDL_CreateWindow(base_title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (m_window)
        create_renderer();
    if (!m_window || !m_renderer) {
        std::string why = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return why;
    }
    m_event_fd = display_event_fd(m_window);
    m_last_change_wall_ns = wall_ns();
    SDL_SetWindowMinimumSize(m_window, 320, 240);
    SDL_StartTextInput();
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderPresent(m_renderer);

    if (m_options.audio) {
        const std::string why_silent = m_audio_device.open(AUDIO_RATE_HZ, AUDIO_CHANNELS, AUDIO_BUFFER_FRAMES,
                                                           &WindowHost::audio_callback, this);
        if (!why_silent.empty())
            m_warnings(no_sound_warning(why_silent));
    }
    return {};
}

void WindowHost::create_renderer()
{
    // Vertical sync keeps a scrolling picture from tearing; a driver that cannot wait for the
    // monitor still gets a window.
    if (!SDL_getenv("SDL_RENDER_DRIVER") && !display_has_gpu(m_window))
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer)
        return;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) {
        // The software renderer can only pretend: SDL then sleeps in every present by the
        // clock, which tears all the same and only delays input.
        m_software = (info.flags & SDL_RENDERER_SOFTWARE) || std::string_view(info.name) == "software";
        if (m_software)
            SDL_RenderSetVSync(m_renderer, 0);
        else
            m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    update_refresh();
}

void WindowHost::update_refresh()
{
    SDL_DisplayMode mode{};
    int hz = 0;
    if (SDL_GetWindowDisplayMode(m_window, &mode) == 0)
        hz = mode.refresh_rate;
    const int display = std::max(SDL_GetWindowDisplayIndex(m_window), 0);
    if (hz <= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
        hz = mode.refresh_rate;
    // Some displays (X servers without a monitor among them) report no rate while their
    // presents still wait about a 60 Hz refresh; pacing by that keeps the machine on time.
    if (hz <= 0)
        hz = ASSUMED_REFRESH_HZ;
    m_refresh_ns = 1'000'000'000LL / hz;
}

void WindowHost::close()
{
    m_event_fd = -1;
    m_audio_device.close();
    if (m_captured) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        m_captured = false;
    }
    if (m_picture)
        SDL_DestroyTexture(m_picture);
    if (m_prescaled)
        SDL_DestroyTexture(m_prescaled);
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    m_picture = m_prescaled = m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    if (m_video_inited) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        m_video_inited = false;
    }
}

void WindowHost::set_audio_source(AudioSource source, std::function<bool()> audible)
{
    m_has_audio_source = static_cast<bool>(source);
    {
        std::lock_guard lock(m_audio_mutex);
        m_audio_source = std::move(source);
    }
    m_audible = std::move(audible);
    update_audio();
}

void WindowHost::update_audio()
{
    // The device runs while something may be heard and a little after, so that the last
    // notes and beeps play out; a silent machine costs no sound processing.
    if (!m_audio_device.is_open())
        return;
    bool want = m_has_audio_source;
    if (want && m_audible) {
        const int64_t now = wall_ns();
        if (m_audible())
            m_audible_until_ns = now + AUDIO_HOLD_NS;
        want = now < m_audible_until_ns;
    }
    if (want != m_audio_running) {
        m_audio_device.set_playing(want);
        m_audio_running = want;
    }
}

void WindowHost::audio_callback(void* self, uint8_t* stream, int len)
{
    auto* host = static_cast<WindowHost*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int frames = len / static_cast<int>(sizeof(int16_t) * AUDIO_CHANNELS);
    std::lock_guard lock(host->m_audio_mutex);
    if (host->m_audio_source)
        host->m_audio_source(out, frames);
    else
        std::memset(stream, 0, static_cast<size_t>(len));
}

std::string WindowHost::base_title() const
{
    return m_options.modern ? MODERN_TITLE : TITLE;
}

void WindowHost::set_title_detail(std::string_view detail)
{
    if (!m_window)
        return;
    std::string title = base_title();
    if (!detail.empty())
        title += " - " + util::cp437_to_utf8(detail);
    SDL_SetWindowTitle(m_window, title.c_str());
}

void WindowHost::console_text(std::string_view cp437)
{
    m_console(util::cp437_console_to_utf8(util::without_carriage_returns(cp437)));
}

// ---- time -------------------------------------------------------------------------------

int64_t WindowHost::wall_ns() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WindowHost::anchor(const pc::Machine& machine)
{
    m_anchor_wall_ns = wall_ns();
    m_anchor_machine_ns = machine.now_ns();
    m_anchored = true;
}

void WindowHost::frame(pc::Machine& machine)
{
    if (m_stopped)
        return;
    if (!m_anchored)
        anchor(machine);
    // Input is read where the program waits (idle), which comes at least once a frame.
    // A machine that runs behind the wall clock catches up without drawing the frames that
    // nobody could see in time. A frame normally arrives late too: a program's wait ends at
    // the start of the next retrace, so a frame comes up to a period after its own, and a
    // present that waited for the monitor adds up to a refresh. Only a machine further behind
    // than both is catching up.
    const int64_t period_ns = 1'000'000'000LL / std::max(machine.vga().refresh_hz, 1);
    if (wall_ns() - wall_of(machine.now_ns()) > period_ns + std::max(period_ns, pacing_ns()))
        return;
    if (display_changed(machine)) {
        m_last_change_wall_ns = wall_ns();
        pc::render_frame(machine.vga(), machine.frame(), m_frame);
        upload();
        m_frame_held = true;
    }
    // With vertical sync a present waits for the monitor: a machine faster than the monitor
    // shows only the newest frame of each refresh, so that the waits never add up.
    const int64_t next_frame_ns = wall_of(machine.now_ns()) + period_ns;
    if (m_frame_held && !should_present(wall_ns(), m_last_present_ns, pacing_ns(), next_frame_ns))
        return;
    if (m_frame_held || m_need_present)
        present();
}

int64_t WindowHost::idle(pc::Machine& machine, int64_t until_ns, pc::WaitReason reason)
{
    if (m_stopped)
        return idle_after_stop(machine, until_ns, reason);
    if (!m_anchored)
        anchor(machine);
    if (wall_ns() - wall_of(machine.now_ns()) > MAX_LAG_NS)
        anchor(machine);

    const int64_t period_ns = 1'000'000'000LL / std::max(machine.vga().refresh_hz, 1);
    if (wall_ns() - wall_of(machine.now_ns()) < period_ns)
        m_trailing_from_rest = false;
    bool input = pump_events(machine);
    if (input)
        note_input(machine);
    after_events(machine);
    present_due();
    const bool for_input = reason == pc::WaitReason::input;
    auto now_on_machine = [&] {
        return std::clamp(m_anchor_machine_ns + (wall_ns() - m_anchor_wall_ns), machine.now_ns(), until_ns);
    };
    if (for_input && (input || !machine.keyboard().empty()))
        return now_on_machine();

    // A program that only polls the keyboard under a picture that has stood still for a while
    // may fall a few frames behind the wall clock and catch up in one go: nobody can see it,
    // input still wakes us at once, and the host wakes a few times less often.
    const int64_t entered_ns = wall_ns();
    const bool resting = for_input && m_pending_keys.empty() && !m_frame_held && !m_need_present &&
                         entered_ns - m_last_change_wall_ns >= m_options.rest_after_ns &&
                         entered_ns - wall_of(machine.now_ns()) < period_ns;
    const int64_t wake_ns = wall_of(until_ns) + (resting ? m_options.rest_slack_ns : 0);

    while (true) {
        const int64_t now = wall_ns();
        if (wake_ns - now <= 0) {
            m_trailing_from_rest = m_trailing_from_rest || resting;
            return until_ns;
        }
        // A frame held back for the monitor is shown at its next refresh, when no newer frame
        // came before: the last picture before a wait always shows.
        int64_t wait_ns = wake_ns - now;
        if (m_frame_held)
            wait_ns = std::clamp(held_frame_due_ns(m_last_present_ns, pacing_ns()) - now,
                                 int64_t{0}, wait_ns);
        if (m_event_fd >= 0) {
            // SDL's queue was emptied by the last look; what comes next arrives on the
            // display's connection. Sleeping on it directly spares the several looks at the
            // connection SDL's own wait takes each time round, and wakes on time to the
            // microsecond rather than the millisecond.
            if (!wait_for_display(wait_ns)) {
                present_due();
                continue;
            }
            input = pump_events(machine);
        } else {
            const int wait_ms = static_cast<int>(std::min<int64_t>((wait_ns + 999'999) / 1'000'000, 1000));
            SDL_Event event;
            if (wait_ms == 0 || SDL_WaitEventTimeout(&event, wait_ms) == 0) {
                present_due();
                continue;
            }
            input = handle_event(machine, event);
            while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
                input = handle_event(machine, event) || input;
        }
        if (input)
            note_input(machine);
        after_events(machine);
        present_due();
        if (for_input && input)
            return now_on_machine();
    }
}

void WindowHost::note_input(pc::Machine& machine)
{
    m_last_change_wall_ns = wall_ns();
    // Input ends a rest at once. The frames the machine trails by passed with nothing to
    // show; catching them up now would swallow the first steps of whatever the input starts
    // (a fade), so the machine picks up from the present instead.
    if (m_trailing_from_rest) {
        anchor(machine);
        m_trailing_from_rest = false;
    }
}

bool WindowHost::wait_for_display(int64_t wait_ns) const
{
    pollfd connection{m_event_fd, POLLIN, 0};
    const timespec timeout{static_cast<time_t>(wait_ns / 1'000'000'000),
                           static_cast<long>(wait_ns % 1'000'000'000)};
    return ppoll(&connection, 1, &timeout, nullptr) > 0;
}

int64_t WindowHost::idle_after_stop(pc::Machine& machine, int64_t until_ns, pc::WaitReason reason)
{
    // The window is gone and the exit procedures run: on machine time alone, so that their
    // fades and the music's fade-out end at once. A wait for a key could never end, so it is
    // cut short once more.
    if (reason == pc::WaitReason::input && machine.keyboard().empty()) {
        if (m_stopped_wait_since_ns < 0)
            m_stopped_wait_since_ns = machine.now_ns();
        if (machine.now_ns() - m_stopped_wait_since_ns >= STOPPED_INPUT_WAIT_NS)
            throw pc::HostStop{0};
    }
    return until_ns;
}

// ---- input ------------------------------------------------------------------------------

bool WindowHost::pump_events(pc::Machine& machine)
{
    // One look at the display server a call: every SDL_PollEvent would ask it again.
    SDL_PumpEvents();
    bool input = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        input = handle_event(machine, event) || input;
    return input;
}

void WindowHost::after_events(pc::Machine& machine)
{
    if (m_close_requested && !m_stopped) {
        // Ends the program from wherever it waits; the exit procedures still run.
        m_stopped = true;
        if (m_captured) {
            SDL_SetRelativeMouseMode(SDL_FALSE);
            m_captured = false;
        }
        SDL_HideWindow(m_window);
        throw pc::HostStop{0};
    }
    feed_keys(machine);
    update_capture(machine);
    update_audio();
}

bool WindowHost::handle_event(pc::Machine& machine, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        m_close_requested = true;
        return false;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: m_close_requested = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: m_focus = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_focus = false;
            m_alt_number = -1;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: m_need_present = true; break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: update_refresh(); break;
        default: break;
        }
        return false;
    case SDL_KEYDOWN: return handle_key_down(machine, event.key);
    case SDL_KEYUP:
        if (event.key.keysym.scancode == SDL_SCANCODE_LALT && m_alt_number >= 0) {
            // Alt with a number typed on the keypad: the character of that code.
            queue_key(machine, static_cast<uint16_t>(m_alt_number & 0xff), false);
            m_alt_number = -1;
            return true;
        }
        return false;
    case SDL_TEXTINPUT: return handle_text(machine, event.text.text);
    case SDL_MOUSEMOTION:
        move_pointer(machine, event.motion.xrel, event.motion.yrel);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        uint8_t bit = event.button.button == SDL_BUTTON_LEFT    ? 0x01
                      : event.button.button == SDL_BUTTON_RIGHT ? 0x02
                      : event.button.button == SDL_BUTTON_MIDDLE ? 0x04
                                                                 : 0;
        if (bit == 0)
            return false;
        m_buttons = event.type == SDL_MOUSEBUTTONDOWN ? static_cast<uint8_t>(m_buttons | bit)
                                                      : static_cast<uint8_t>(m_buttons & ~bit);
        machine.mouse().set_buttons(m_buttons);
        return true;
    }
    case SDL_MOUSEWHEEL: return handle_wheel(machine, event.wheel);
    default: return false;
    }
}

bool WindowHost::handle_wheel(pc::Machine& machine, const SDL_MouseWheelEvent& wheel)
{
    // The program scrolls with the cursor keys: each step of the wheel is one Up or Down.
    int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    const uint16_t key = steps > 0 ? WHEEL_UP_KEY : WHEEL_DOWN_KEY;
    steps = std::min(std::abs(steps), MAX_WHEEL_STEPS);
    for (int i = 0; i < steps; ++i)
        queue_key(machine, key, false);
    return steps > 0;
}

bool WindowHost::handle_key_down(pc::Machine& machine, const SDL_KeyboardEvent& key)
{
    m_swallow_text = false;
    m_last_key_repeat = key.repeat != 0;
    const SDL_Keycode sym = key.keysym.sym;
    const uint16_t mod = key.keysym.mod;
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
        if (!key.repeat)
            toggle_fullscreen();
        return false;
    }
    const int digit = keypad_digit(key.keysym.scancode);
    if (digit >= 0 && (mod & KMOD_LALT) && !(mod & KMOD_CTRL)) {
        if (!key.repeat)
            m_alt_number = (std::max(m_alt_number, 0) * 10 + digit) % 1000;
        m_swallow_text = true;
        return false;
    }
    KeyDownResult result = key_down_entry(sym, key.keysym.scancode, mod);
    if (!result.consumed)
        return false;
    m_swallow_text = true;
    if (result.entry == 0)
        return false;
    queue_key(machine, result.entry, key.repeat != 0);
    return true;
}

bool WindowHost::handle_text(pc::Machine& machine, const char* utf8)
{
    if (m_swallow_text) {
        m_swallow_text = false;
        return false;
    }
    bool any = false;
    while (*utf8) {
        uint16_t entry = text_entry(next_code_point(utf8));
        if (entry != 0) {
            queue_key(machine, entry, m_last_key_repeat);
            any = true;
        }
    }
    return any;
}

void WindowHost::queue_key(pc::Machine& machine, uint16_t entry, bool repeat)
{
    // The typematic's repeats are what a busy program loses first: a held key must not keep
    // the view scrolling long after it was let go.
    if (repeat && !m_pending_keys.empty())
        return;
    if (m_pending_keys.size() < MAX_PENDING_KEYS)
        m_pending_keys.push_back(entry);
    feed_keys(machine);
}

void WindowHost::feed_keys(pc::Machine& machine)
{
    while (!m_pending_keys.empty() && machine.keyboard().count() < pc::KeyboardBuffer::CAPACITY) {
        uint16_t key = m_pending_keys.front();
        m_pending_keys.pop_front();
        machine.keyboard().push(static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8));
    }
}

void WindowHost::move_pointer(pc::Machine& machine, int dx_px, int dy_px)
{
    // The picture's width is the driver's 640 units and its height 200, so one text cell on
    // the screen is eight units either way; the remainders carry slow motion over.
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    const SDL_Rect rect = picture_rect(w, h);
    if (rect.w <= 0 || rect.h <= 0)
        return;
    const int sx = dx_px * MOUSE_SPACE_W + m_mouse_rem_x;
    const int sy = dy_px * MOUSE_SPACE_H + m_mouse_rem_y;
    const int ux = sx / rect.w, uy = sy / rect.h;
    m_mouse_rem_x = sx - ux * rect.w;
    m_mouse_rem_y = sy - uy * rect.h;
    if (ux != 0 || uy != 0)
        machine.mouse().move_by(ux, uy);
}

void WindowHost::update_capture(pc::Machine& machine)
{
    // The pointer belongs to the program only while it reads the mouse and the window has the
    // focus; switching away always gives it back to the desktop.
    const bool want = m_focus && machine.mouse().in_use() && !m_stopped;
    if (want == m_captured)
        return;
    if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) == 0 || !want)
        m_captured = want;
    m_mouse_rem_x = m_mouse_rem_y = 0;
}

// ---- display ----------------------------------------------------------------------------

bool WindowHost::display_changed(const pc::Machine& machine)
{
    // Drawing a frame costs far more than comparing what it is drawn from, and an idle
    // machine shows the same picture frame after frame.
    const pc::Vga& vga = machine.vga();
    const bool text = vga.kind == pc::DisplayKind::text;
    const bool picture_changed = m_display_watch.changed(vga);
    if (picture_changed) {
        m_blink_in_memory = false;
        if (text)
            for (size_t i = 1; i < vga.text.size() && !m_blink_in_memory; i += 2)
                m_blink_in_memory = (vga.text[i] & 0x80) != 0;
    }
    // The cursor and blinking characters change the picture on their own beat.
    uint16_t beat = 0;
    if (text) {
        const uint64_t n = machine.frame();
        const bool cursor = !vga.crtc.cursor_disabled() && vga.crtc.cursor_start() <= vga.crtc.cursor_end();
        const bool blink = vga.attribute.blink_enabled() && m_blink_in_memory;
        beat = static_cast<uint16_t>((cursor ? (n / 8) & 1 : 2) | (blink ? (n / 16) & 1 : 2) << 2);
    }
    if (!picture_changed && m_have_frame && beat == m_seen_beat)
        return false;
    m_seen_beat = beat;
    return true;
}

void WindowHost::show(const pc::Machine& machine)
{
    pc::render_frame(machine.vga(), machine.frame(), m_frame);
    upload();
    present();
}

void WindowHost::upload()
{
    if (m_frame.width <= 0 || m_frame.height <= 0)
        return;
    if (m_software) {
        m_have_frame = true;
        scale_picture();
        return;
    }
    if (!m_texture || m_texture_w != m_frame.width || m_texture_h != m_frame.height) {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      m_frame.width, m_frame.height);
        if (!m_texture)
            return;
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeNearest);
        m_texture_w = m_frame.width;
        m_texture_h = m_frame.height;
    }
    uint32_t colours[256];
    frame_colours(m_frame, colours);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0)
        return;
    const uint8_t* src = m_frame.pixels.data();
    for (int y = 0; y < m_frame.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = 0; x < m_frame.width; ++x)
            row[x] = colours[*src++];
    }
    SDL_UnlockTexture(m_texture);
    m_have_frame = true;
}

void WindowHost::scale_picture()
{
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(m_renderer, &out_w, &out_h);
    const SDL_Rect dest = picture_rect(out_w, out_h);
    if (dest.w <= 0 || dest.h <= 0 || m_frame.width <= 0 || m_frame.height <= 0)
        return;
    if (!m_picture || m_picture_w != dest.w || m_picture_h != dest.h) {
        if (m_picture)
            SDL_DestroyTexture(m_picture);
        // In the window's own format the renderer's copy is a plain copy of rows; the two
        // formats it may be have the same bytes, ours with an opaque alpha.
        Uint32 format = SDL_GetWindowPixelFormat(m_window);
        if (format != SDL_PIXELFORMAT_RGB888)
            format = SDL_PIXELFORMAT_ARGB8888;
        m_picture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, dest.w, dest.h);
        m_picture_w = m_picture_h = 0;
        if (!m_picture)
            return;
        SDL_SetTextureBlendMode(m_picture, SDL_BLENDMODE_NONE);
        m_picture_w = dest.w;
        m_picture_h = dest.h;
    }
    m_scaler.prepare(m_frame.width, m_frame.height, dest.w, dest.h, m_options.filter);
    uint32_t colours[256];
    frame_colours(m_frame, colours);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_picture, nullptr, &pixels, &pitch) != 0)
        return;
    m_scaler.scale(m_frame.pixels.data(), colours, static_cast<uint32_t*>(pixels), pitch);
    SDL_UnlockTexture(m_picture);
}

SDL_Rect WindowHost::picture_rect(int window_w, int window_h)
{
    // A VGA monitor shows every mode on the same 4:3 glass, whatever its pixel count.
    int w = window_w, h = window_w * 3 / 4;
    if (h > window_h) {
        h = window_h;
        w = window_h * 4 / 3;
    }
    return SDL_Rect{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

void WindowHost::present_due()
{
    if ((m_need_present && m_have_frame) ||
        (m_frame_held && wall_ns() >= held_frame_due_ns(m_last_present_ns, pacing_ns())))
        present();
}

void WindowHost::present()
{
    m_need_present = false;
    m_frame_held = false;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(m_renderer, &out_w, &out_h);
    const SDL_Rect dest = picture_rect(out_w, out_h);
    // The bars beside a 4:3 picture are black; a picture that fills the window leaves none
    // to clear, and clearing costs the software renderer a pass over every pixel.
    const bool fills = m_have_frame && (m_software || m_texture) && dest.w == out_w && dest.h == out_h;
    if (!fills) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }
    if (m_software && m_have_frame) {
        // A window of a new size shows the last frame scaled anew.
        if (m_picture_w != dest.w || m_picture_h != dest.h)
            scale_picture();
        if (m_picture)
            SDL_RenderCopy(m_renderer, m_picture, nullptr, &dest);
    } else if (m_texture && m_have_frame) {
        // Smooth scaling without blur: enlarge by whole pixels first, so every emulated pixel
        // is the same size, then let the filter take the last fraction. The graphics driver's
        // linear filter has no shares by area, so sharp scaling is drawn this way too: the
        // whole-pixel enlargement keeps its blending to the window pixels at an edge.
        const int kx = std::max(1, (dest.w + m_texture_w - 1) / m_texture_w);
        const int ky = std::max(1, (dest.h + m_texture_h - 1) / m_texture_h);
        const bool smooth = m_options.filter != ScaleMode::nearest;
        if (smooth && (kx > 1 || ky > 1)) {
            const int pw = m_texture_w * kx, ph = m_texture_h * ky;
            if (!m_prescaled || m_prescaled_w != pw || m_prescaled_h != ph) {
                if (m_prescaled)
                    SDL_DestroyTexture(m_prescaled);
                m_prescaled = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_TARGET, pw, ph);
                if (m_prescaled)
                    SDL_SetTextureScaleMode(m_prescaled, SDL_ScaleModeLinear);
                m_prescaled_w = pw;
                m_prescaled_h = ph;
            }
        }
        if (smooth && m_prescaled && (kx > 1 || ky > 1) && SDL_SetRenderTarget(m_renderer, m_prescaled) == 0) {
            SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
            SDL_SetRenderTarget(m_renderer, nullptr);
            SDL_RenderCopy(m_renderer, m_prescaled, nullptr, &dest);
        } else {
            SDL_SetTextureScaleMode(m_texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            SDL_RenderCopy(m_renderer, m_texture, nullptr, &dest);
            SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeNearest);
        }
    }
    SDL_RenderPresent(m_renderer);
    m_last_present_ns = wall_ns();
}

void WindowHost::toggle_fullscreen()
{
    const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    update_refresh();
    m_need_present = true;
}

}  // namespace host
