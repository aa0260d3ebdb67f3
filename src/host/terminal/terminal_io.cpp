#include "host/terminal/terminal_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

constexpr char MOUSE_ON[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr char MOUSE_OFF[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr char ENTER_ALTERNATE[] = "\x1b[?1049h";
// Colours off, scroll margins off, cursor shown (its visibility is not kept per screen), then
// the normal screen with the cursor where the user left it.
constexpr char LEAVE_ALTERNATE[] = "\x1b[0m\x1b[r\x1b[?25h\x1b[?1049l";

// What a signal handler needs to give the terminal back. A handler can reach nothing but
// process-wide state, so this is the one place where the front end keeps any; only
// async-signal-safe calls touch it there.
struct Saved {
    int in_fd = -1;
    int out_fd = -1;
    termios modes{};
    volatile sig_atomic_t have_modes = 0;
    volatile sig_atomic_t raw = 0;
    volatile sig_atomic_t alternate = 0;
    volatile sig_atomic_t mouse = 0;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t hangup = 0;
    volatile sig_atomic_t resumed = 0;
    volatile sig_atomic_t stopped_alternate = 0;
    volatile sig_atomic_t stopped_mouse = 0;
    int wake[2] = {-1, -1};
};

Saved g_saved;

constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void write_raw(int fd, const char* text, size_t length)
{
    while (length > 0) {
        ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

template <size_t N>
void write_raw(int fd, const char (&text)[N])
{
    write_raw(fd, text, N - 1);
}

// Async-signal-safe: only write() and tcsetattr().
void restore_now()
{
    const int saved_errno = errno;
    if (g_saved.mouse) {
        write_raw(g_saved.out_fd, MOUSE_OFF);
        g_saved.mouse = 0;
    }
    if (g_saved.alternate) {
        write_raw(g_saved.out_fd, LEAVE_ALTERNATE);
        g_saved.alternate = 0;
    }
    if (g_saved.raw && g_saved.have_modes) {
        tcsetattr(g_saved.in_fd, TCSADRAIN, &g_saved.modes);
        g_saved.raw = 0;
    }
    errno = saved_errno;
}

void wake()
{
    const int saved_errno = errno;
    if (g_saved.wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(g_saved.wake[1], &byte, 1);
    }
    errno = saved_errno;
}

void on_fatal(int sig)
{
    // Installed with SA_RESETHAND: the signal raised again once this handler returns gets its
    // default action (the end of the process, a core dump where the user wants one).
    restore_now();
    raise(sig);
}

void on_winch(int)
{
    g_saved.resized = 1;
    wake();
}

void on_hangup(int)
{
    g_saved.hangup = 1;
    wake();
}

void on_stop(int)
{
    // Job control: give the terminal back, stop, and on continue let the front end take it
    // again (raw mode, its screen) at its next callback.
    g_saved.stopped_alternate = g_saved.alternate;
    g_saved.stopped_mouse = g_saved.mouse;
    restore_now();
    kill(getpid(), SIGSTOP);
    g_saved.resumed = 1;
    wake();
}

void install(int sig, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(sig, &action, nullptr);
}

termios raw_modes(const termios& user)
{
    termios raw = user;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

}  // namespace

TerminalIo::TerminalIo(int in_fd, int out_fd) : m_in(in_fd), m_out(out_fd)
{
    g_saved.in_fd = in_fd;
    g_saved.out_fd = out_fd;
    if (pipe(g_saved.wake) == 0) {
        for (int fd : g_saved.wake) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    if (tcgetattr(in_fd, &g_saved.modes) == 0) {
        g_saved.have_modes = 1;
        termios raw = raw_modes(g_saved.modes);
        if (tcsetattr(in_fd, TCSADRAIN, &raw) == 0)
            g_saved.raw = 1;
    }
    static bool at_exit_installed = false;
    if (!at_exit_installed) {
        std::atexit(restore_now);
        at_exit_installed = true;
    }
    for (int sig : FATAL_SIGNALS)
        install(sig, on_fatal, SA_RESETHAND);
    install(SIGWINCH, on_winch, SA_RESTART);
    install(SIGHUP, on_hangup, SA_RESTART);
    install(SIGTSTP, on_stop, SA_RESTART);
    // A closed terminal shows as an error on write, not as a signal that ends us.
    install(SIGPIPE, SIG_IGN, 0);
}

TerminalIo::~TerminalIo()
{
    restore();
    for (int sig : FATAL_SIGNALS)
        install(sig, SIG_DFL, 0);
    for (int sig : {SIGWINCH, SIGHUP, SIGTSTP})
        install(sig, SIG_DFL, 0);
    for (int& fd : g_saved.wake) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

bool TerminalIo::size(int& columns, int& rows) const
{
    winsize ws{};
    if (ioctl(m_out, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
        return false;
    columns = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

bool TerminalIo::write_all(std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(m_out, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pfd{m_out, POLLOUT, 0};
            poll(&pfd, 1, 100);
            continue;
        }
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool TerminalIo::wait(int timeout_ms)
{
    pollfd fds[2] = {{m_in, POLLIN, 0}, {g_saved.wake[0], POLLIN, 0}};
    const int count = g_saved.wake[0] >= 0 ? 2 : 1;
    int n = poll(fds, static_cast<nfds_t>(count), timeout_ms < 0 ? 0 : timeout_ms);
    if (n <= 0)
        return false;
    if (count == 2 && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (::read(g_saved.wake[0], drain, sizeof drain) > 0) {
        }
    }
    // A hang-up or an error reads as the end of input.
    return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

long TerminalIo::read_input(char* buffer, size_t size)
{
    ssize_t n = ::read(m_in, buffer, size);
    if (n < 0)
        return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? -1 : 0;
    return static_cast<long>(n);
}

size_t TerminalIo::output_queue() const
{
#ifdef TIOCOUTQ
    int queued = 0;
    if (ioctl(m_out, TIOCOUTQ, &queued) == 0 && queued > 0)
        return static_cast<size_t>(queued);
#endif
    return 0;
}

void TerminalIo::enter_alternate()
{
    if (g_saved.alternate)
        return;
    g_saved.alternate = 1;
    write_all(ENTER_ALTERNATE);
}

void TerminalIo::leave_alternate()
{
    set_mouse_reporting(false);
    if (!g_saved.alternate)
        return;
    write_all(LEAVE_ALTERNATE);
    g_saved.alternate = 0;
}

bool TerminalIo::alternate() const
{
    return g_saved.alternate != 0;
}

void TerminalIo::set_mouse_reporting(bool on)
{
    if ((g_saved.mouse != 0) == on)
        return;
    if (on) {
        g_saved.mouse = 1;
        write_all(MOUSE_ON);
    } else {
        write_all(MOUSE_OFF);
        g_saved.mouse = 0;
    }
}

bool TerminalIo::take_resized()
{
    const bool v = g_saved.resized != 0;
    g_saved.resized = 0;
    return v;
}

bool TerminalIo::take_hangup()
{
    const bool v = g_saved.hangup != 0;
    g_saved.hangup = 0;
    return v;
}

bool TerminalIo::take_resumed()
{
    const bool v = g_saved.resumed != 0;
    g_saved.resumed = 0;
    return v;
}

void TerminalIo::reapply_raw()
{
    if (!g_saved.have_modes)
        return;
    termios raw = raw_modes(g_saved.modes);
    if (tcsetattr(m_in, TCSADRAIN, &raw) == 0)
        g_saved.raw = 1;
    if (g_saved.stopped_alternate)
        enter_alternate();
    if (g_saved.stopped_mouse)
        set_mouse_reporting(true);
    g_saved.stopped_alternate = 0;
    g_saved.stopped_mouse = 0;
}

void TerminalIo::restore()
{
    restore_now();
}

}  // namespace host
