// What the window system behind a window offers, where SDL does not say.
#pragma once
#include <SDL.h>

namespace host {

// Whether OpenGL on the window's display runs on a graphics processor. Without one, OpenGL
// is a software rasterizer: slower than our own scaling, several times the memory, and its
// vertical sync only pretends. An X server says so by offering direct rendering (DRI2, DRI3)
// or NVIDIA's own GLX; other window systems are taken to have one.
bool display_has_gpu(SDL_Window* window);

// The file descriptor the window system's events arrive on (the X server's connection), to
// sleep on without SDL's event loop; -1 where there is none to use.
int display_event_fd(SDL_Window* window);

}  // namespace host
