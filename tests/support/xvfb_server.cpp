#include "support/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sstream>

#include "support/files.h"

namespace qmtest {

namespace fs = std::filesystem;

XvfbServer::XvfbServer(const fs::path& dir)
    : m_log(dir / "xvfb.log"),
      m_process({"Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"}, {},
                m_log)
{
    // The display number comes as a line of its own once the server takes connections; the
    // server's complaints share the log.
    wait_until([&] { return !(m_name = display_in_log()).empty(); }, 20);
    if (!m_name.empty())
        m_display = XOpenDisplay(m_name.c_str());
}

XvfbServer::~XvfbServer()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::string XvfbServer::display_in_log() const
{
    std::istringstream lines(read_text(m_log));
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            return ":" + line;
    return {};
}

namespace {

int ignore_x_error(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

unsigned long XvfbServer::find_window(const std::string& title) const
{
    // A window listed may be gone by the time it is asked for its name (SDL opens and closes
    // one while it tries OpenGL): its error is no answer, where Xlib's default would end the
    // test process.
    XSync(m_display, False);
    XErrorHandler previous = XSetErrorHandler(ignore_x_error);
    const unsigned long found = find_window_unguarded(title);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return found;
}

unsigned long XvfbServer::find_window_unguarded(const std::string& title) const
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(m_display, children[i], &name) && name) {
            if (std::string(name).rfind(title, 0) == 0 &&
                XGetWindowAttributes(m_display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

Picture XvfbServer::capture(unsigned long window) const
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return {};
    Picture p{attributes.width, attributes.height, {}};
    XImage* image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(p.width),
                              static_cast<unsigned>(p.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    auto channel = [](unsigned long value, unsigned long mask) {
        while (mask && !(mask & 1)) {
            mask >>= 1;
            value >>= 1;
        }
        return static_cast<uint32_t>(value & mask & 0xff);
    };
    p.rgb.reserve(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned long v = XGetPixel(image, x, y);
            p.rgb.push_back(channel(v, image->red_mask) << 16 | channel(v, image->green_mask) << 8 |
                            channel(v, image->blue_mask));
        }
    XDestroyImage(image);
    return p;
}

void XvfbServer::request_close(unsigned long window) const
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);
}

}  // namespace qmtest
