// The program in a window on a real X server (Xvfb), watched from the outside: keys sent with
// xdotool, the window's pixels read back from the server and compared with what the headless
// front end snaps of the same state, scaled the way the window scales, and the window
// manager's close request ending the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/window/window_host.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_process.h"
#include "support/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using qmtest::Picture;
using qmtest::read_png;
using qmtest::read_text;

// The mode's own pixels as the window shows them: the 4:3 picture area, black around it.
// Whole-pixel scaling takes the source pixel under each window pixel's centre; smooth scaling
// enlarges by whole factors first and filters the rest linearly, texel centres at +0.5; sharp
// scaling gives a window pixel that spans a source edge each source pixel by its share.
Picture scale_like_window(const Picture& mode, int window_w, int window_h, host::ScaleMode filter)
{
    const SDL_Rect r = host::WindowHost::picture_rect(window_w, window_h);
    Picture out{window_w, window_h,
                std::vector<uint32_t>(static_cast<size_t>(window_w) * window_h, 0)};
    const bool smooth = filter == host::ScaleMode::smooth;
    const int kx = smooth ? std::max(1, (r.w + mode.width - 1) / mode.width) : 1;
    const int ky = smooth ? std::max(1, (r.h + mode.height - 1) / mode.height) : 1;
    auto texel = [&](int u, int v) {  // a pixel of the whole-factor enlargement, edges clamped
        u = std::clamp(u, 0, mode.width * kx - 1);
        v = std::clamp(v, 0, mode.height * ky - 1);
        return mode.at(u / kx, v / ky);
    };
    // Sharp: the first source pixel a window pixel spans and the share past its edge.
    auto share = [](int d, int src, int dest, int& first) {
        const double begin = static_cast<double>(d) * src / dest, end = static_cast<double>(d + 1) * src / dest;
        first = static_cast<int>(std::floor(begin));
        return end <= first + 1 ? 0.0 : (end - (first + 1)) / (end - begin);
    };
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const double u = (x + 0.5) * mode.width * kx / r.w;
            const double v = (y + 0.5) * mode.height * ky / r.h;
            uint32_t pixel = 0;
            if (filter == host::ScaleMode::nearest) {
                pixel = mode.at(static_cast<int>(u), static_cast<int>(v));
            } else {
                int u0 = 0, v0 = 0;
                double a = 0, b = 0;
                if (smooth) {
                    const double fu = u - 0.5, fv = v - 0.5;
                    u0 = static_cast<int>(std::floor(fu));
                    v0 = static_cast<int>(std::floor(fv));
                    a = fu - u0;
                    b = fv - v0;
                } else {
                    a = share(x, mode.width, r.w, u0);
                    b = share(y, mode.height, r.h, v0);
                }
                for (int shift = 0; shift <= 16; shift += 8) {
                    auto c = [&](int du, int dv) {
                        return (texel(u0 + du, v0 + dv) >> shift) & 0xff;
                    };
                    const double mixed = (c(0, 0) * (1 - a) + c(1, 0) * a) * (1 - b) +
                                         (c(0, 1) * (1 - a) + c(1, 1) * a) * b;
                    pixel |= static_cast<uint32_t>(std::lround(mixed)) << shift;
                }
            }
            out.rgb[static_cast<size_t>(y + r.y) * window_w + x + r.x] = pixel;
        }
    return out;
}

// How many pixels differ by more than `tolerance` in some channel.
int count_differences(const Picture& a, const Picture& b, int tolerance)
{
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
        return a.width * a.height + 1;
    int differing = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        for (int shift = 0; shift <= 16; shift += 8) {
            const int d = static_cast<int>((a.rgb[i] >> shift) & 0xff) -
                          static_cast<int>((b.rgb[i] >> shift) & 0xff);
            if (std::abs(d) > tolerance) {
                ++differing;
                break;
            }
        }
    return differing;
}

struct ScalingCase {
    const char* name;
    std::vector<std::string> words;  // the window's size and filter words
    host::ScaleMode filter;          // the picture to expect
    // The smooth picture comes through the graphics driver's own linear filter, whose
    // arithmetic may round a level or two differently from ours.
    int tolerance;
    std::vector<std::string> environment;  // e.g. the renderer SDL is to use
};

void PrintTo(const ScalingCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowOnXvfb : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(WindowOnXvfb, ShowsWhatHeadlessSnapsTakesKeysAndEndsOnCloseRequest)
{
    const ScalingCase& c = GetParam();
    for (const char* tool : {"Xvfb", "xdotool"})
        if (!qmtest::have_command(tool))
            GTEST_SKIP() << tool << " is not installed";
    const fs::path qmorix = qmtest::qmorix_path();
    if (qmorix.empty())
        GTEST_SKIP() << "qmorix is not built beside the tests";

    qmtest::TempDir dir;
    dir.write("art/PIC.ANS", "\x1b[1;33mHello\x1b[0m\r\n");
    dir.write("art/MORE.ANS", "\x1b[44;37mBlue\x1b[0m\r\n");
    dir.write("art/NOTES.TXT", "plain text\r\n");
    const fs::path art = dir.path() / "art";

    // The states to reach, as the headless front end shows them.
    const std::string script = "idle\nsnap " + (dir.path() / "start.png").string() +
                               "\nkey Down\nkey Down\nidle\nsnap " +
                               (dir.path() / "moved.png").string() + "\nkey Esc\n";
    dir.write("script.txt", script);
    const qmtest::CommandResult headless =
        qmtest::run_limited(qmorix.string() + " --front=headless --dir=" + art.string() +
                                " --script=" + (dir.path() / "script.txt").string() + " /NOMUSIC",
                            60);
    ASSERT_EQ(headless.exit_code, 0) << headless.output;
    const std::optional<Picture> start = read_png(dir.path() / "start.png");
    const std::optional<Picture> moved = read_png(dir.path() / "moved.png");
    ASSERT_TRUE(start && moved);
    ASSERT_EQ(start->width, 720);
    ASSERT_EQ(start->height, 400);
    ASSERT_GT(count_differences(*start, *moved, 0), 0) << "the keys should move the selection";

    qmtest::XvfbServer x(dir.path());
    if (!x.running())
        GTEST_SKIP() << "Xvfb did not start";
    std::vector<std::string> argv{qmorix.string(), "--front=window", "--dir=" + art.string(),
                                  "/NOMUSIC"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    // The system's desktop-bus and graphics libraries keep buffers to the end, some from
    // libraries already unloaded, which the leak checker cannot name to be told apart; the
    // window code's own leaks are checked by the in-process window tests.
    std::vector<std::string> environment{"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy",
                                         "ASAN_OPTIONS=detect_leaks=0"};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    qmtest::ChildProcess viewer(argv, environment, dir.path() / "viewer.log");
    unsigned long window = 0;
    ASSERT_TRUE(
        qmtest::wait_until([&] { return (window = x.find_window("Quendalmorix")) != 0; }, 30))
        << read_text(dir.path() / "viewer.log");

    // The window's pixels settle on the headless picture once the fade-in is over; keys sent
    // before the browser reads them would be lost to its start-up, as on the PC.
    Picture shown;
    Picture expected;
    auto settles_on = [&](const Picture& mode) {
        return qmtest::wait_until(
            [&] {
                shown = x.capture(window);
                expected = scale_like_window(mode, shown.width, shown.height, c.filter);
                return count_differences(shown, expected, c.tolerance) == 0;
            },
            30);
    };
    ASSERT_TRUE(settles_on(*start)) << count_differences(shown, expected, c.tolerance) << " of "
                                    << shown.width << "x" << shown.height << " pixels differ";

    qmtest::run_command("DISPLAY=" + x.name() + " timeout 20 xdotool windowfocus --sync " +
                        std::to_string(window) + " key Down Down 2>&1");
    EXPECT_TRUE(settles_on(*moved)) << count_differences(shown, expected, c.tolerance) << " of "
                                    << shown.width << "x" << shown.height << " pixels differ";

    x.request_close(window);
    EXPECT_EQ(viewer.wait_exit(30), 0) << read_text(dir.path() / "viewer.log");
}

// Xvfb has no graphics processor, so the window picks SDL's software renderer and scales on
// its own; OpenGL (a software rasterizer here) is asked for by name. Through OpenGL the sharp
// picture is the whole-pixel enlargement filtered linearly, as the smooth one is.
using host::ScaleMode;
INSTANTIATE_TEST_SUITE_P(
    Scalings, WindowOnXvfb,
    ::testing::Values(
        ScalingCase{"WholePixels", {"--scale=2", "--filter=nearest"}, ScaleMode::nearest, 0, {}},
        ScalingCase{"Sharp", {}, ScaleMode::sharp, 2, {}},
        ScalingCase{"Smooth", {"--filter=smooth"}, ScaleMode::smooth, 3, {}},
        ScalingCase{"WholePixelsInOpenGL", {"--scale=2", "--filter=nearest"}, ScaleMode::nearest, 0,
                    {"SDL_RENDER_DRIVER=opengl"}},
        ScalingCase{"SharpInOpenGL", {}, ScaleMode::smooth, 3, {"SDL_RENDER_DRIVER=opengl"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
