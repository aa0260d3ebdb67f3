// An X server of our own (Xvfb) for tests of the window front end: it finds the program's
// window, reads its pixels back and asks it to close as a window manager would. The X
// headers stay in the .cpp: their macros clash with GoogleTest's names.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_file.h"
#include "support/program_process.h"

struct _XDisplay;  // Xlib's Display

namespace qmtest {

class XvfbServer {
public:
    // Starts the server on a display number it picks itself; its log goes into `dir`.
    explicit XvfbServer(const std::filesystem::path& dir);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return m_display != nullptr; }
    // The DISPLAY value of the server, e.g. ":12".
    const std::string& name() const { return m_name; }

    // The mapped top-level window whose title starts with `title`; 0 while there is none.
    unsigned long find_window(const std::string& title) const;
    // The window's pixels as the server holds them.
    Picture capture(unsigned long window) const;
    // What a window manager sends when the user clicks the close button.
    void request_close(unsigned long window) const;

private:
    std::string display_in_log() const;
    unsigned long find_window_unguarded(const std::string& title) const;

    std::filesystem::path m_log;

    ChildProcess m_process;
    std::string m_name;
    _XDisplay* m_display = nullptr;
};

}  // namespace qmtest
