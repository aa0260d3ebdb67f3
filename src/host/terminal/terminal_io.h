// The user's terminal: raw mode, the alternate screen, mouse reporting, and the promise to
// give all of it back as it was on every way out (a normal end, exit(), a fatal signal, a
// crash of our own), plus the waits on input and on the signals that concern a terminal
// program (a resize, a hang-up, a stop and continue).
#pragma once
#include <cstddef>
#include <string_view>

namespace host {

class TerminalIo {
public:
    // Puts `in_fd` in raw mode (no echo, no line editing, no signals from Ctrl-C, no flow
    // control; output processing stays as the user had it) and installs the handlers that
    // restore the terminal. One TerminalIo at a time.
    TerminalIo(int in_fd, int out_fd);
    ~TerminalIo();
    TerminalIo(const TerminalIo&) = delete;
    TerminalIo& operator=(const TerminalIo&) = delete;

    // The terminal's size in cells; false when it cannot tell.
    bool size(int& columns, int& rows) const;

    // Writes everything (waiting while the terminal is busy); false once the terminal is gone.
    bool write_all(std::string_view bytes);

    // Waits up to `timeout_ms` for input or a signal. Returns true when input is there to read.
    bool wait(int timeout_ms);
    // Reads what input there is; returns the byte count, 0 at the end of input (the terminal
    // was closed), -1 when there was nothing after all.
    long read_input(char* buffer, size_t size);

    // Bytes written that the terminal has not taken yet (0 when it cannot tell).
    size_t output_queue() const;

    void enter_alternate();
    // Back to the normal screen with the modes the program screen used undone.
    void leave_alternate();
    bool alternate() const;
    void set_mouse_reporting(bool on);

    // Signals that arrived since the last call.
    bool take_resized();
    bool take_hangup();
    bool take_resumed();
    // After a stop and continue: raw mode again (the shell may have reset the terminal).
    void reapply_raw();

    // Gives the terminal back: leaves the alternate screen, mouse reporting off, the user's
    // terminal modes. Safe to call more than once.
    void restore();

private:
    int m_in;
    int m_out;
};

}  // namespace host
