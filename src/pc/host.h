// What the machine asks of a front end. The machine never does I/O of its own: it hands
// finished frames and console text out through this interface and lets the front end decide
// how much wall time passes while the program waits.
#pragma once
#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

enum class WaitReason : uint8_t {
    input,    // the program polled the keyboard and found it empty
    retrace,  // the program polled the retrace bit and found it unchanged
    delay,    // a timed delay (the speaker's beep, a millisecond wait)
};

class Host {
public:
    virtual ~Host() = default;

    // The machine's clock reached the start of a vertical retrace: one finished frame. Called
    // from inside the program's waits, never while the machine is half-updated.
    virtual void frame(Machine& machine) = 0;

    // The program waits for something that changes no earlier than machine time `until_ns`.
    // The front end may feed input into the machine and sleep, and returns the machine time it
    // let pass to: at most `until_ns`, and earlier only when it delivered input.
    virtual int64_t idle(Machine& machine, int64_t until_ns, WaitReason reason) = 0;

    // The program's console output (start-up log, help, errors), CP437 bytes, as a DOS
    // console shows them. The front end mirrors it to the user's terminal.
    virtual void console_text(std::string_view cp437) = 0;

    // The file a viewer shows, as a DOS name in CP437; empty when the viewer is left. A front
    // end may show it (the window's title bar). The program calls it around each view.
    virtual void viewing(std::string_view dos_name) { (void)dos_name; }
};

// Thrown out of a host callback to end the run from wherever the program is (the window was
// closed, a headless script ran out of time). The exit code is the process's.
struct HostStop {
    int exit_code;
};

}  // namespace pc
