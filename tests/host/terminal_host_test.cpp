// The terminal front end on a pseudo-terminal: the log on the normal screen, the program's
// screen on the alternate one, the closing lines after it, keys in, the terminal given back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/terminal/colour_depth.h"
#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_io.h"
#include "pc/machine.h"

namespace {

class Pty {
public:
    Pty(int columns, int rows)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(slave, TIOCSWINSZ, &ws);
    }
    ~Pty()
    {
        close_master();
        if (slave >= 0)
            close(slave);
    }
    bool ok() const { return m_master >= 0 && slave >= 0; }

    // Everything the program side wrote so far.
    std::string drain()
    {
        std::string out;
        char buffer[4096];
        pollfd pfd{m_master, POLLIN, 0};
        while (poll(&pfd, 1, 50) > 0 && (pfd.revents & POLLIN)) {
            ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    void type(const std::string& bytes)
    {
        ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void close_master()
    {
        if (m_master >= 0)
            close(m_master);
        m_master = -1;
    }

    int slave = -1;

private:
    int m_master = -1;
};

bool raw(int fd)
{
    termios t{};
    tcgetattr(fd, &t);
    return (t.c_lflag & (ECHO | ICANON | ISIG)) == 0;
}

// Lets a few frames pass on the wall clock, as a program waiting for the retrace does (the
// first may come late and be skipped, as it would be in a run).
void next_frame(pc::Machine& machine)
{
    for (int i = 0; i < 8; ++i)
        machine.idle(machine.next_retrace_ns(), pc::WaitReason::retrace);
}

// Lets the machine wait for input, twenty milliseconds at a time, until `done` holds or ten
// seconds have passed on the wall clock: a deadline for input that is already on its way,
// however slowly a loaded machine gets to it.
template <typename Done> bool idle_until(pc::Machine& machine, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        machine.idle(machine.now_ns() + 20 * pc::NS_PER_MS, pc::WaitReason::input);
    }
    return true;
}

TEST(TerminalHost, LogOnTheNormalScreenProgramOnTheAlternateClosingLinesAfter)
{
    Pty pty(100, 30);
    ASSERT_TRUE(pty.ok());
    ASSERT_FALSE(raw(pty.slave));
    {
        host::TerminalIo io(pty.slave, pty.slave);
        EXPECT_TRUE(raw(pty.slave));
        host::TerminalHost front(io, host::ColourDepth::direct);
        pc::Machine machine(pc::Profile{}, front, "/", "/");
        front.attach(machine);

        machine.runtime().crt().writeln("\xfe init: hello");
        EXPECT_EQ(pty.drain(), "\xe2\x96\xa0 init: hello\r\n");
        next_frame(machine);
        EXPECT_EQ(pty.drain(), "") << "the log stays printed text until the program takes the screen";

        // The first step of a fade: from now on the screen is the program's.
        const uint8_t dim[3] = {40, 40, 40};
        machine.vga().dac.load(machine.vga().attribute.dac_index(7), dim);
        next_frame(machine);
        std::string shown = pty.drain();
        EXPECT_EQ(shown.rfind("\x1b[?1049h", 0), 0u) << shown;
        EXPECT_NE(shown.find("init: hello"), std::string::npos);
        EXPECT_NE(shown.find("38;2;162;162;162"), std::string::npos) << "the faded colour";
        next_frame(machine);
        EXPECT_EQ(pty.drain(), "") << "an idle screen sends nothing";

        // Keys: a cursor key and Ctrl-C reach the BIOS buffer.
        pty.type("\x1b[A\x03");
        EXPECT_TRUE(idle_until(machine, [&] { return machine.keyboard().count() >= 2; }));
        EXPECT_EQ(machine.keyboard().pop(), 0x4800);
        EXPECT_EQ(machine.keyboard().pop(), 0x2e03);

        // Closing lines written while the program's screen is shown come after it.
        machine.runtime().crt().writeln("\xfe qmorix: terminating..");
        EXPECT_EQ(pty.drain(), "");
        front.finish();
        std::string closing = pty.drain();
        EXPECT_NE(closing.find("\x1b[?1049l"), std::string::npos);
        EXPECT_NE(closing.find("\x1b[?25h"), std::string::npos);
        EXPECT_LT(closing.find("\x1b[?1049l"), closing.find("qmorix: terminating.."));
    }
    EXPECT_FALSE(raw(pty.slave)) << "the user's terminal modes are back";
}

TEST(TerminalHost, MouseReportsOnlyWhileTheProgramReadsTheMouse)
{
    Pty pty(80, 25);
    ASSERT_TRUE(pty.ok());
    host::TerminalIo io(pty.slave, pty.slave);
    host::TerminalHost front(io, host::ColourDepth::direct);
    pc::Profile profile;
    profile.mouse_buttons = 2;
    pc::Machine machine(profile, front, "/", "/");
    front.attach(machine);
    const uint8_t grey[3] = {20, 20, 20};
    machine.vga().dac.load(0, grey);
    next_frame(machine);
    const std::string off = pty.drain();
    EXPECT_NE(off.find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(off.find("\x1b[?1003h"), std::string::npos);

    pc::Regs regs;
    regs.ax = 0x0003;  // the program reads the mouse: from now on the terminal reports it
    machine.int86(0x33, regs);
    next_frame(machine);
    EXPECT_NE(pty.drain().find("\x1b[?1000h\x1b[?1003h\x1b[?1006h"), std::string::npos);

    const int x = machine.mouse().x(), y = machine.mouse().y();
    // Motion from cell (10,5) to (12,6): two cells right and one down, eight units a cell.
    pty.type("\x1b[<35;10;5M\x1b[<35;12;6M");
    EXPECT_TRUE(idle_until(machine, [&] { return machine.mouse().y() != y; }));
    EXPECT_EQ(machine.mouse().x(), x + 16);
    EXPECT_EQ(machine.mouse().y(), y + 8);
    pty.type("\x1b[<2;12;6M");  // right button down
    EXPECT_TRUE(idle_until(machine, [&] { return machine.mouse().buttons() != 0; }));
    EXPECT_EQ(machine.mouse().buttons(), 0x02);
    pty.type("\x1b[<2;12;6m");
    EXPECT_TRUE(idle_until(machine, [&] { return machine.mouse().buttons() == 0; }));
    EXPECT_TRUE(machine.keyboard().empty()) << "mouse reports never become keys";
    // The wheel: a step up, two down (one with Ctrl), a sideways step that is nothing.
    pty.type("\x1b[<64;12;6M\x1b[<65;12;6M\x1b[<81;12;6M\x1b[<66;12;6M");
    EXPECT_TRUE(idle_until(machine, [&] { return machine.keyboard().count() >= 3; }));
    machine.idle(machine.now_ns() + 50 * pc::NS_PER_MS, pc::WaitReason::input);
    std::vector<uint16_t> keys;
    while (!machine.keyboard().empty())
        keys.push_back(machine.keyboard().pop());
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x4800, 0x5000, 0x5000}));
    EXPECT_EQ(machine.mouse().buttons(), 0x00);

    front.finish();
    EXPECT_NE(pty.drain().find("\x1b[?1006l\x1b[?1003l\x1b[?1000l"), std::string::npos);
}

TEST(TerminalHost, KeysBeyondTheBiosBufferWaitTheirTurn)
{
    Pty pty(80, 25);
    ASSERT_TRUE(pty.ok());
    host::TerminalIo io(pty.slave, pty.slave);
    host::TerminalHost front(io, host::ColourDepth::direct);
    pc::Machine machine(pc::Profile{}, front, "/", "/");
    front.attach(machine);
    pty.type("abcdefghijklmnopqrst");  // 20 keys, a paste
    EXPECT_TRUE(idle_until(machine, [&] { return machine.keyboard().count() == pc::KeyboardBuffer::CAPACITY; }));
    // More time brings no more: the buffer is full.
    machine.idle(machine.now_ns() + 20 * pc::NS_PER_MS, pc::WaitReason::input);
    EXPECT_EQ(machine.keyboard().count(), pc::KeyboardBuffer::CAPACITY);
    std::string typed;
    EXPECT_TRUE(idle_until(machine, [&] {
        while (!machine.keyboard().empty())
            typed += static_cast<char>(machine.keyboard().pop() & 0xff);
        return typed.size() >= 20;
    }));
    EXPECT_EQ(typed, "abcdefghijklmnopqrst");
    front.finish();
}

TEST(TerminalHost, LoneEscapeArrivesAfterAShortWait)
{
    Pty pty(80, 25);
    ASSERT_TRUE(pty.ok());
    host::TerminalIo io(pty.slave, pty.slave);
    host::TerminalHost front(io, host::ColourDepth::indexed256);
    pc::Machine machine(pc::Profile{}, front, "/", "/");
    front.attach(machine);
    pty.type("\x1b");
    EXPECT_TRUE(idle_until(machine, [&] { return !machine.keyboard().empty(); }));
    EXPECT_EQ(machine.keyboard().pop(), 0x011b);
    front.finish();
}

TEST(TerminalHost, ClosedTerminalStopsTheRunCleanly)
{
    Pty pty(80, 25);
    ASSERT_TRUE(pty.ok());
    host::TerminalIo io(pty.slave, pty.slave);
    host::TerminalHost front(io, host::ColourDepth::direct);
    pc::Machine machine(pc::Profile{}, front, "/", "/");
    front.attach(machine);
    pty.close_master();
    try {
        idle_until(machine, [] { return false; });
        ADD_FAILURE() << "the run went on";
    } catch (const pc::HostStop& stop) {
        EXPECT_EQ(stop.exit_code, 0);
    }
    // The exit procedures may still wait: the front end no longer does.
    machine.idle(machine.now_ns() + 200 * pc::NS_PER_MS, pc::WaitReason::input);
    front.finish();
}

TEST(TerminalHost, TooSmallTerminalEndsWithAMessageAndCodeOne)
{
    Pty pty(79, 24);
    ASSERT_TRUE(pty.ok());
    host::TerminalIo io(pty.slave, pty.slave);
    host::TerminalHost front(io, host::ColourDepth::direct);
    pc::Machine machine(pc::Profile{}, front, "/", "/");
    front.attach(machine);
    const uint8_t black[3] = {0, 0, 0};
    machine.vga().dac.load(7, black);
    try {
        next_frame(machine);
        ADD_FAILURE() << "the run went on";
    } catch (const pc::HostStop& stop) {
        EXPECT_EQ(stop.exit_code, 1);
    }
    front.finish();
    std::string out = pty.drain();
    EXPECT_NE(out.find("needs at least 80x24"), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1b[?1049h"), std::string::npos);
}

TEST(TerminalHost, SmallTerminalSaysOnceOnItsBottomLineWhatIsHiddenAndGoesOn)
{
    Pty pty(80, 24);
    ASSERT_TRUE(pty.ok());
    host::TerminalIo io(pty.slave, pty.slave);
    host::TerminalHost front(io, host::ColourDepth::direct);
    pc::Machine machine(pc::Profile{}, front, "/", "/");
    front.attach(machine);
    auto change_screen = [&](uint8_t ch) {
        machine.vga().text[0] = ch;
        next_frame(machine);
        return pty.drain();
    };
    const uint8_t grey[3] = {20, 20, 20};
    machine.vga().dac.load(0, grey);
    next_frame(machine);
    std::string shown = pty.drain();
    // On the terminal's last row (24), from its first column.
    const size_t notice =
        shown.find("qmorix: top row hidden; enlarge the terminal to 80x25 or make its font smaller");
    ASSERT_NE(notice, std::string::npos) << shown;
    EXPECT_NE(shown.rfind("\x1b[24H", notice), std::string::npos) << shown;
    EXPECT_EQ(change_screen('A').find("hidden;"), std::string::npos) << "once is enough";

    // A key ends the notice: the row under it is the screen's again.
    pty.type("x");
    machine.idle(machine.now_ns() + 100 * pc::NS_PER_MS, pc::WaitReason::input);
    EXPECT_EQ(machine.keyboard().pop(), 0x2d78) << "the key is the program's all the same";
    next_frame(machine);
    EXPECT_FALSE(pty.drain().empty());
    EXPECT_EQ(change_screen('B').find("hidden;"), std::string::npos);

    // Made smaller while it runs: told again, and the run goes on.
    winsize ws{};
    ws.ws_col = 60;
    ws.ws_row = 20;
    ioctl(pty.slave, TIOCSWINSZ, &ws);
    raise(SIGWINCH);
    EXPECT_NE(change_screen('C').find("qmorix: top 5 rows, 20 side columns hidden; enlarge to 80x25"),
              std::string::npos);
    front.finish();
}

TEST(TerminalHost, TerminalAnswersWhetherItShows24BitColour)
{
    Pty pty(80, 25);
    ASSERT_TRUE(pty.ok());
    host::TerminalIo io(pty.slave, pty.slave);
    // The answer is waiting before the question is read: the terminal is quick.
    pty.type("\x1bP1+r524742=382F382F38\x1b\\\x1b[?64;1;22c");
    EXPECT_TRUE(host::terminal_answers_direct_colour(io, 500));
    EXPECT_EQ(pty.drain(), host::COLOUR_QUESTION);
    pty.type("\x1b[?1;2c");
    EXPECT_FALSE(host::terminal_answers_direct_colour(io, 500));
    pty.drain();
    // A terminal that says nothing costs the wait and no more.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(host::terminal_answers_direct_colour(io, 100));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

}  // namespace
