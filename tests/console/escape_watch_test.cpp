// Escape pressed while a viewer still reads and draws a long file stops the reading: the RIP
// screen and the text view show what was drawn so far and then wait for their closing key as
// usual. Another first key, or a key typed before the view, leaves the file read to its end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/machine.h"
#include "rip/rip_view.h"
#include "shell/program.h"
#include "support/headless_run.h"
#include "textview/text_view.h"

namespace {

constexpr uint16_t ESCAPE = 0x011b;
constexpr uint16_t LETTER_A = 0x1e61;

// A front end where a key comes at a chosen look for input made while the program is busy
// (a wait of no time), and Escape answers every wait for input after it.
class KeyDuringReadHost : public pc::Host {
public:
    int press_at_look = 0;  // 0: no key while reading
    uint16_t key = 0;
    // Text row 3 when the program first waited for its closing key.
    std::string row_at_close;

    void frame(pc::Machine&) override {}
    void console_text(std::string_view) override {}
    int64_t idle(pc::Machine& m, int64_t until_ns, pc::WaitReason reason) override
    {
        if (reason == pc::WaitReason::delay && until_ns == m.now_ns() && ++m_looks == press_at_look)
            m.keyboard().push(static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8));
        if (m.waiting_for_input()) {
            if (row_at_close.empty())
                for (int column = 0; column < 80; ++column)
                    row_at_close += static_cast<char>(m.vga().text[(160 + column) * 2]);
            m.keyboard().push(27, 0x01);
        }
        return until_ns;
    }

private:
    int m_looks = 0;
};

struct Viewer {
    KeyDuringReadHost host;
    qmtest::TempDir dir;
    pc::Profile profile;
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<qm::Program> program;

    Viewer(int press_at_look, uint16_t key)
    {
        host.press_at_look = press_at_look;
        host.key = key;
        machine = std::make_unique<pc::Machine>(profile, host, "/", dir.path().string());
        program = std::make_unique<qm::Program>(*machine);
        qm::rip_register_driver(*program);
    }
    uint8_t pixel(int x, int y) const { return machine->vga().graphics_memory[static_cast<size_t>(y * 640 + x)]; }
};

std::string repeated(const std::string& line, size_t bytes)
{
    std::string out;
    while (out.size() < bytes)
        out += line;
    return out;
}

// 40 KB of lines drawn in colour 15 along the top, then one in colour 14 across row 100.
std::string long_rip()
{
    return repeated("!|c0F|L00000A00|\r\n", 40'000) + "!|c0E|L002S0A2S|\r\n";
}

TEST(EscapeWatch, EscapeStopsReadingARipFileAndShowsWhatIsDrawn)
{
    struct Case {
        const char* name;
        int press_at_look;
        uint16_t key;
        bool read_to_end;
    };
    for (Case c : {Case{"no key", 0, 0, true}, Case{"Escape", 2, ESCAPE, false},
                   Case{"another key first", 2, LETTER_A, true}}) {
        SCOPED_TRACE(c.name);
        Viewer v(c.press_at_look, c.key);
        v.dir.write("LONG.RIP", long_rip());
        qm::rip_view(*v.program, "LONG.RIP");
        EXPECT_EQ(v.pixel(5, 0), 15);
        EXPECT_EQ(v.pixel(5, 100), c.read_to_end ? 14 : 0);
        // The closing key wait took one key: the stopping Escape is gone, another first key
        // closed the view.
        EXPECT_TRUE(v.machine->keyboard().empty());
        EXPECT_EQ(v.machine->video_bios().mode(), 3);
    }
}

TEST(EscapeWatch, KeysTypedBeforeTheViewLeaveTheFileReadToTheEnd)
{
    Viewer v(2, ESCAPE);
    v.dir.write("LONG.RIP", long_rip());
    v.machine->keyboard().push(27, 0x01);
    qm::rip_view(*v.program, "LONG.RIP");
    EXPECT_EQ(v.pixel(5, 100), 14);
}

TEST(EscapeWatch, EscapeStopsReadingATextFileAndTheViewShowsWhatIsDrawn)
{
    // 40 KB of lines that keep writing the top left cell, then "END" on row 3.
    const std::string text = repeated("\x1b[1;1HA\r\n", 40'000) + "\x1b[3;1HEND\r\n";
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "no key");
        Viewer v(escape ? 2 : 0, ESCAPE);
        v.dir.write("LONG.ANS", text);
        qm::ansi_init(v.program->ansi, *v.machine);
        qm::view_text(*v.program, "LONG.ANS");
        ASSERT_FALSE(v.host.row_at_close.empty());
        EXPECT_EQ(v.host.row_at_close.substr(0, 3) == "END", !escape);
        EXPECT_TRUE(v.machine->keyboard().empty());
    }
}

}  // namespace
