#include "host/window/display_info.h"

#include <SDL_syswm.h>

#include <initializer_list>

namespace host {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

Display* x11_display(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

}  // namespace
#endif

bool display_has_gpu(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = x11_display(window);
    if (!display)
        return true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, first_event = 0, first_error = 0;
        if (XQueryExtension(display, extension, &opcode, &first_event, &first_error))
            return true;
    }
    return false;
#else
    (void)window;
    return true;
#endif
}

int display_event_fd(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = x11_display(window);
    return display ? ConnectionNumber(display) : -1;
#else
    (void)window;
    return -1;
#endif
}

}  // namespace host
