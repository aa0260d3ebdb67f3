// The window front end on SDL's memory-only video driver: events in, BIOS entries and mouse
// motion out, the picture in the window, and the close request.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <optional>

#include "host/wheel_keys.h"
#include "host/window/window_host.h"
#include "pc/machine.h"
#include "pc/video/vga.h"

namespace {

// A 640 x 480 display with a pattern over all 256 DAC entries, for exact comparisons.
void render_pattern(const pc::Vga&, uint64_t, pc::Frame& out)
{
    out.width = 640;
    out.height = 480;
    out.pixels.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            out.pixels[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>((x / 3) ^ (y * 7));
}

class WindowHostTest : public ::testing::Test {
protected:
    void open(int scale = 0, int64_t rest_after_ns = host::WindowOptions{}.rest_after_ns,
              int64_t rest_slack_ns = host::WindowOptions{}.rest_slack_ns, bool modern = false)
    {
        host::WindowOptions options;
        options.modern = modern;
        options.scale = scale;
        options.rest_after_ns = rest_after_ns;
        options.rest_slack_ns = rest_slack_ns;
        options.audio = false;
        options.video_driver = "dummy";
        m_host.emplace(options, [this](std::string_view s) { console += s; },
                       [this](std::string_view s) { warnings += s; });
        std::string why = m_host->open();
        if (!why.empty())
            GTEST_SKIP() << why;
        m_machine.emplace(pc::Profile{}, *m_host, "/", "/");
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        m_machine.reset();
        m_host.reset();
    }

    void key_down(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod, bool repeat = false)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    void key_up(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod)
    {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        SDL_PushEvent(&e);
    }
    // One wait of the program for a key that returns at once.
    void wait_for_key() { m_host->idle(*m_machine, m_machine->now_ns(), pc::WaitReason::input); }
    std::vector<uint16_t> read_keys()
    {
        std::vector<uint16_t> keys;
        while (!m_machine->keyboard().empty())
            keys.push_back(m_machine->keyboard().pop());
        return keys;
    }
    uint32_t window_pixel(int x, int y)
    {
        uint32_t p = 0;
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(m_host->renderer(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return p & 0xffffff;
    }
    // Shows the 640 x 480 pattern through a DAC of our own.
    void show_pattern()
    {
        pc::Vga& vga = m_machine->vga();
        vga.renderer = &render_pattern;
        std::vector<uint8_t> dac(768);
        for (int i = 0; i < 768; ++i)
            dac[i] = static_cast<uint8_t>((i * 37) % 64);
        vga.dac.load(0, dac);
        m_host->frame(*m_machine);
    }
    // How many of the sampled window pixels differ from the pattern drawn `k` x `k` window
    // pixels a pixel.
    int pixels_unlike_pattern(int k)
    {
        pc::Frame frame;
        pc::render_frame(m_machine->vga(), m_machine->frame(), frame);
        const std::vector<uint8_t> rgb = frame.to_rgb();
        int wrong = 0;
        for (int y = 0; y < 480; y += 7) {
            for (int x = 0; x < 640; x += 5) {
                const size_t i = (static_cast<size_t>(y) * 640 + x) * 3;
                const uint32_t want = (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
                for (int dy = 0; dy < k; ++dy)
                    for (int dx = 0; dx < k; ++dx)
                        wrong += window_pixel(x * k + dx, y * k + dy) != want;
            }
        }
        return wrong;
    }

    std::string console, warnings;
    std::optional<host::WindowHost> m_host;
    std::optional<pc::Machine> m_machine;
};

TEST_F(WindowHostTest, KeysReachTheBiosBufferOnceEach)
{
    open();
    // A printable key: the key-down leaves it to the text event.
    key_down(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT);
    text("A");
    // Alt+X: the key-down stores it, and the "x" some systems send after it is not a key.
    key_down(SDLK_x, SDL_SCANCODE_X, KMOD_LALT);
    text("x");
    key_down(SDLK_UP, SDL_SCANCODE_UP, 0);
    key_down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0);
    key_down(SDLK_e, SDL_SCANCODE_E, 0);
    text("\xc3\xa9");  // é
    // Alt with 1, 3, 0 on the keypad gives character 130 when Alt is let go.
    key_down(SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_LALT);
    key_down(SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_LALT);
    key_down(SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_LALT);
    key_up(SDLK_LALT, SDL_SCANCODE_LALT, 0);
    wait_for_key();
    EXPECT_EQ(read_keys(), (std::vector<uint16_t>{0x1e41, 0x2d00, 0x4800, 0x1c0d, 0x0082, 0x0082}));
}

TEST_F(WindowHostTest, KeysWaitForRoomInTheBiosBuffer)
{
    open();
    for (int i = 0; i < 20; ++i)
        key_down(SDLK_DOWN, SDL_SCANCODE_DOWN, 0);
    wait_for_key();
    EXPECT_EQ(m_machine->keyboard().count(), pc::KeyboardBuffer::CAPACITY);
    for (int i = 0; i < 5; ++i)
        m_machine->keyboard().pop();
    wait_for_key();
    EXPECT_EQ(m_machine->keyboard().count(), pc::KeyboardBuffer::CAPACITY);
    read_keys();
    wait_for_key();
    EXPECT_EQ(m_machine->keyboard().count(), 0);
}

TEST_F(WindowHostTest, TypematicRepeatsAreDroppedWhileTheProgramIsBusy)
{
    open();
    for (int i = 0; i < 15; ++i)
        key_down(SDLK_DOWN, SDL_SCANCODE_DOWN, 0);
    for (int i = 0; i < 10; ++i)
        key_down(SDLK_DOWN, SDL_SCANCODE_DOWN, 0, true);
    wait_for_key();
    // The buffer is full and one repeat waits; the other repeats are gone.
    read_keys();
    wait_for_key();
    EXPECT_EQ(m_machine->keyboard().count(), 1);
}

TEST_F(WindowHostTest, WheelStepsAreUpAndDownKeys)
{
    open();
    auto wheel = [](int y, uint32_t direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = direction;
        SDL_PushEvent(&e);
    };
    wheel(1, SDL_MOUSEWHEEL_NORMAL);
    wheel(-2, SDL_MOUSEWHEEL_NORMAL);
    wheel(-1, SDL_MOUSEWHEEL_FLIPPED);  // natural scrolling: the same motion of the hand
    wheel(50, SDL_MOUSEWHEEL_NORMAL);   // a fling: a few steps, not fifty
    wait_for_key();
    std::vector<uint16_t> want = {0x4800, 0x5000, 0x5000, 0x4800};
    want.insert(want.end(), host::MAX_WHEEL_STEPS, 0x4800);
    EXPECT_EQ(read_keys(), want);
}

TEST_F(WindowHostTest, PointerMotionIsEightUnitsACell)
{
    open(1);  // 640 x 480: a text cell is 8 x 19.2 window pixels
    const int x0 = m_machine->mouse().x(), y0 = m_machine->mouse().y();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 16;  // two cells right
    e.motion.yrel = 96;  // five cells down
    SDL_PushEvent(&e);
    // Slow motion adds up: twelve single pixels down are 12 x 200 / 480 = 5 units.
    e.motion.xrel = 0;
    e.motion.yrel = 1;
    for (int i = 0; i < 12; ++i)
        SDL_PushEvent(&e);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&b);
    wait_for_key();
    EXPECT_EQ(m_machine->mouse().x() - x0, 16);
    EXPECT_EQ(m_machine->mouse().y() - y0, 45);
    EXPECT_EQ(m_machine->mouse().buttons(), 0x02);
}

TEST_F(WindowHostTest, WholePixelScalingShowsTheFrameExactly)
{
    open(2);  // 1280 x 960: every pixel of a 640 x 480 mode is 2 x 2
    show_pattern();
    EXPECT_EQ(pixels_unlike_pattern(2), 0);
}

TEST_F(WindowHostTest, ChangesShowWhileTheProgramPollsTheKeyboardFrameAfterFrame)
{
    open(2);
    show_pattern();
    // A program that waits for a key (the browser) ends each wait at the start of the next
    // retrace, so every frame reaches the window almost a period after its own: that is no
    // reason to leave it undrawn.
    std::vector<uint8_t> dac(768);
    for (int i = 0; i < 768; ++i)
        dac[i] = static_cast<uint8_t>((i * 11) % 64);
    m_machine->vga().dac.load(0, dac);
    for (int i = 0; i < 6; ++i)
        m_machine->idle_for_input();
    EXPECT_EQ(pixels_unlike_pattern(2), 0);
}

TEST_F(WindowHostTest, KeyWakesAWindowThatRestsUnderAStillPicture)
{
    // Rests as soon as the program polls the keyboard, thirty seconds at a time.
    open(0, 0, 30'000'000'000);
    // The key comes early in a wait that would otherwise last thirty seconds; woken by it, the
    // wait ends well within ten, however loaded the machine.
    const auto pushed_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(15);
    std::thread typist([&] {
        std::this_thread::sleep_until(pushed_at);
        key_down(SDLK_UP, SDL_SCANCODE_UP, 0);
    });
    while (m_machine->keyboard().empty())
        m_machine->idle_for_input();
    const auto delivered_at = std::chrono::steady_clock::now();
    typist.join();
    EXPECT_EQ(read_keys(), std::vector<uint16_t>{0x4800});
    EXPECT_LT(delivered_at - pushed_at, std::chrono::seconds(10));
}

TEST_F(WindowHostTest, ResizedWindowShowsTheLastFrameAtItsNewSize)
{
    open();  // 960 x 720, smooth: the pattern's pixels are one and a half window pixels
    show_pattern();
    // Nothing new is drawn: the window's own resize event brings the last picture to the new
    // size. Smooth scaling by exactly two is whole pixels; the old picture stretched is not.
    SDL_SetWindowSize(m_host->window(), 1280, 960);
    wait_for_key();
    EXPECT_EQ(pixels_unlike_pattern(2), 0);
}

TEST_F(WindowHostTest, TextModeFillsA4To3PictureInAWiderWindow)
{
    open();
    SDL_SetWindowSize(m_host->window(), 1200, 720);  // 4:3 is 960 x 720, 120 black each side
    // Every cell a full block in colour 4 through a DAC entry of our own.
    pc::Vga& vga = m_machine->vga();
    for (size_t i = 0; i < 80 * 25 * 2; i += 2) {
        vga.text[i] = 0xdb;
        vga.text[i + 1] = 0x44;
    }
    const uint8_t red[3] = {63, 16, 0};
    vga.dac.load(vga.attribute.dac_index(4), red);
    m_host->frame(*m_machine);
    const uint32_t want = 0xff4100;
    EXPECT_EQ(window_pixel(60, 360), 0u);
    EXPECT_EQ(window_pixel(1140, 360), 0u);
    EXPECT_EQ(window_pixel(125, 5), want);
    EXPECT_EQ(window_pixel(600, 360), want);
    EXPECT_EQ(window_pixel(1074, 714), want);
}

TEST(WindowHostPicture, LargestCentred4To3Rectangle)
{
    const struct {
        int w, h;
        SDL_Rect rect;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},
        {1200, 720, {120, 0, 960, 720}},
        {960, 1000, {0, 140, 960, 720}},
        {1920, 1080, {240, 0, 1440, 1080}},
    };
    for (const auto& c : cases) {
        SDL_Rect r = host::WindowHost::picture_rect(c.w, c.h);
        EXPECT_EQ(r.x, c.rect.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.rect.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.rect.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.rect.h) << c.w << "x" << c.h;
    }
}

TEST_F(WindowHostTest, AltEnterTogglesFullScreenAndIsNoKey)
{
    open();
    auto full = [&] { return (SDL_GetWindowFlags(m_host->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
    ASSERT_FALSE(full());
    key_down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    wait_for_key();
    EXPECT_TRUE(full());
    key_down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    wait_for_key();
    EXPECT_FALSE(full());
    EXPECT_TRUE(m_machine->keyboard().empty());
}

TEST_F(WindowHostTest, TitleNamesTheFileAViewerShows)
{
    open();
    EXPECT_STREQ(SDL_GetWindowTitle(m_host->window()), "Quendalmorix");
    m_machine->host().viewing("C:\\ART\\\x8eRGER.ANS");  // CP437 8Eh is Ä
    EXPECT_STREQ(SDL_GetWindowTitle(m_host->window()), "Quendalmorix - C:\\ART\\\xc3\x84RGER.ANS");
    m_machine->host().viewing("");
    EXPECT_STREQ(SDL_GetWindowTitle(m_host->window()), "Quendalmorix");
}

TEST_F(WindowHostTest, TitleSaysModernModeIsOn)
{
    open(0, host::WindowOptions{}.rest_after_ns, host::WindowOptions{}.rest_slack_ns, true);
    EXPECT_STREQ(SDL_GetWindowTitle(m_host->window()), "Quendalmorix (modern)");
    m_machine->host().viewing("ART.ANS");
    EXPECT_STREQ(SDL_GetWindowTitle(m_host->window()), "Quendalmorix (modern) - ART.ANS");
}

TEST_F(WindowHostTest, ClosingTheWindowStopsTheRunOnceWithCodeZero)
{
    open();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    try {
        m_host->idle(*m_machine, m_machine->now_ns() + 1'000'000, pc::WaitReason::delay);
        ADD_FAILURE() << "the run was not stopped";
    } catch (const pc::HostStop& stop) {
        EXPECT_EQ(stop.exit_code, 0);
    }
    // The exit procedures then run on machine time alone: a long wait returns at once.
    const int64_t later = m_machine->now_ns() + 5'000'000'000LL;
    EXPECT_EQ(m_host->idle(*m_machine, later, pc::WaitReason::delay), later);
}

}  // namespace
