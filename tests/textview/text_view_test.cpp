// The text viewer on the machine: the CRTC values it sets, and whole views frame by frame with
// keys pressed at chosen frames.
#include "textview/text_view.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "shell/program.h"
#include "support/headless_run.h"

using namespace qm;

namespace {

struct Key {
    uint8_t ascii, scan;
};
constexpr Key ESCAPE{27, 0x01};
constexpr Key SPACE{32, 0x39};
constexpr Key UP{0, 0x48};
constexpr Key DOWN{0, 0x50};
constexpr Key END{0, 0x4f};
constexpr Key HOME{0, 0x47};

// What one displayed frame showed: the CRTC's display start and split, and the status row.
struct Frame {
    int start_cells;
    int preset_row_scan;
    int line_compare;
    std::string status;   // the characters of text-memory row 1
    std::string top_row;  // the first 6 characters of the row at the display start
};

// A front end that records every frame and presses keys when a given frame is reached. A view
// that is still running after MAX_FRAMES is stopped.
class RecordingHost : public pc::Host {
public:
    static constexpr size_t MAX_FRAMES = 3000;

    std::vector<Frame> frames;
    std::map<size_t, std::vector<Key>> keys_at;  // pressed when this many frames were recorded

    void frame(pc::Machine& machine) override
    {
        const auto& crtc = machine.vga().crtc;
        std::string status;
        for (int c = 0; c < 80; ++c)
            status += static_cast<char>(machine.vga().text[c * 2]);
        std::string top;
        for (int c = 0; c < 6; ++c)
            top += static_cast<char>(machine.vga().text[(crtc.start_address() + c) * 2 % 32768]);
        frames.push_back({crtc.start_address(), crtc.preset_row_scan(), crtc.line_compare(), status, top});
        if (auto it = keys_at.find(frames.size()); it != keys_at.end())
            for (Key k : it->second)
                machine.keyboard().push(k.ascii, k.scan);
        if (frames.size() > MAX_FRAMES)
            throw pc::HostStop{124};
    }
    int64_t idle(pc::Machine&, int64_t until_ns, pc::WaitReason) override { return until_ns; }
    void console_text(std::string_view) override {}
};

struct Viewer {
    qmtest::TempDir dir;
    RecordingHost host;
    pc::Machine machine{pc::Profile{}, host, "/", dir.path().string()};
    Program program{machine};

    Viewer()
    {
        machine.video_bios().set_mode(3);
        ansi_init(program.ansi, machine);
        program.console.clear_text_screen();  // as the browser leaves it for the viewer
    }
    // Views `bytes` as PIC.ANS; false when the view had to be stopped.
    bool view(const std::string& bytes)
    {
        dir.write("PIC.ANS", bytes);
        try {
            view_text(program, "PIC.ANS");
        } catch (const pc::HostStop&) {
            return false;
        }
        return true;
    }
    int percent_shown(size_t frame) const
    {
        const std::string& s = host.frames.at(frame).status;
        return std::stoi(s.substr(75, 3));
    }
    int mark_column(size_t frame) const
    {
        return static_cast<int>(host.frames.at(frame).status.find('\xfe')) + 1;
    }
};

// `rows` rows: "ROW n" in column 1, CR LF line ends.
std::string picture(int rows)
{
    std::string text;
    for (int r = 1; r <= rows; ++r)
        text += "ROW " + std::to_string(r) + "\r\n";
    return text;
}

int start_for_row_step(int i)
{
    return (i + 1) * 80;
}

}  // namespace

TEST(TextViewCrtc, ScrollPositionSetsStartAddressAndPresetRowScanInOneFrame)
{
    Viewer v;
    for (int p : {0, 1, 15, 16, 17, 37, 2864, 65535}) {
        SCOPED_TRACE(p);
        const uint64_t before = v.machine.frame();
        set_scroll_position(v.machine, static_cast<uint16_t>(p));
        const auto& crtc = v.machine.vga().crtc;
        EXPECT_EQ(crtc.start_address(), static_cast<uint16_t>((p + 16) / 16 * 80));
        EXPECT_EQ(crtc.preset_row_scan(), p % 16);
        EXPECT_EQ(v.machine.frame(), before + 1);
        EXPECT_FALSE(v.machine.in_vertical_retrace());
    }
}

TEST(TextViewCrtc, SplitLineSetsTenBitsAndKeepsTheOtherBits)
{
    Viewer v;
    auto& crtc = v.machine.vga().crtc;
    const uint8_t overflow = crtc.reg(0x07);
    const uint8_t max_scan = crtc.reg(0x09);
    struct Case {
        uint16_t n;
        bool bit8, bit9;
    };
    for (Case c : {Case{192, true, false}, Case{100, false, false}, Case{300, false, true},
                   Case{511, true, true}}) {
        SCOPED_TRACE(c.n);
        set_split_line(v.machine, c.n);
        EXPECT_EQ(crtc.line_compare(), (2 * c.n) & 0x3ff);
        EXPECT_EQ(crtc.reg(0x18), (2 * c.n) & 0xff);
        EXPECT_EQ(crtc.reg(0x07), (overflow & ~0x10) | (c.bit8 ? 0x10 : 0));
        EXPECT_EQ(crtc.reg(0x09), (max_scan & ~0x40) | (c.bit9 ? 0x40 : 0));
    }
}

TEST(TextView, PlaysATallPictureDownAndUpOneRowAFrame)
{
    Viewer v;
    v.host.keys_at[200] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(60)));
    const int last = 60 - 25;
    const auto& frames = v.host.frames;
    ASSERT_GT(frames.size(), static_cast<size_t>(2 * (last + 1)));
    for (int i = 0; i <= last; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].start_cells, start_for_row_step(i));
        EXPECT_EQ(frames[i].line_compare, 384);
        const int percent = scroll_percent(i, last);
        EXPECT_EQ(v.percent_shown(i), percent);
        EXPECT_EQ(v.mark_column(i), percent / 2 + 23);
        const size_t up = static_cast<size_t>(2 * last + 1 - i);
        EXPECT_EQ(frames[up].start_cells, start_for_row_step(i));
        EXPECT_EQ(v.percent_shown(up), percent);
    }
    // Browsing then rests at the top until Escape.
    EXPECT_EQ(frames[2 * (last + 1)].start_cells, start_for_row_step(0));
    EXPECT_EQ(frames.back().start_cells, start_for_row_step(0));
    // Text mode 3 again: display start, split and text memory back as a mode set leaves them.
    EXPECT_EQ(v.machine.vga().crtc.start_address(), 0);
    EXPECT_EQ(v.machine.vga().crtc.line_compare(), 0x3ff);
    EXPECT_TRUE(v.machine.vga().crtc.cursor_disabled());
    EXPECT_EQ(v.machine.vga().text[0], ' ');
}

TEST(TextView, StatusBarTakesRowOneAndThePictureMovesDown)
{
    Viewer v;
    v.host.keys_at[1] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(30)));
    EXPECT_EQ(v.host.frames[0].status.substr(0, 19), "  QUENDALMORIX v1.4");
    EXPECT_EQ(v.host.frames[0].top_row, std::string("ROW 1\0", 6));
}

TEST(TextView, EmptyFirstLineBecomesTheStatusBarWithoutAMove)
{
    Viewer v;
    v.host.keys_at[1] = {ESCAPE};
    ASSERT_TRUE(v.view("\r\n" + picture(30)));
    EXPECT_EQ(v.host.frames[0].top_row, std::string("ROW 1\0", 6));  // picture row 2 in text row 2
}

TEST(TextView, EndShowsAllButThePictureLastRow)
{
    // The bottom text row is the status bar, so at the end the display shows picture rows
    // max_row - 24 to max_row - 1.
    Viewer v;
    v.host.keys_at[1] = {SPACE};
    v.host.keys_at[2] = {END};
    v.host.keys_at[5] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(60)));
    EXPECT_EQ(v.host.frames[3].top_row, "ROW 36");
}

TEST(TextView, PictureBeyondTheVirtualScreenScrollsOnlyToItsLastRow)
{
    // 300 rows render to 204; the end shows text rows 181 to 204.
    Viewer v;
    v.host.keys_at[1] = {SPACE};
    v.host.keys_at[2] = {END};
    v.host.keys_at[5] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(300)));
    EXPECT_EQ(v.program.ansi.max_row, 204);
    EXPECT_EQ(v.host.frames[3].start_cells, start_for_row_step(204 - 25));
    EXPECT_EQ(v.host.frames[3].top_row, "ROW 18");
}

TEST(TextView, EscapeDuringThePlayThroughLeavesAfterOneFrame)
{
    Viewer v;
    v.host.keys_at[5] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(100)));
    // Frames 0-4 played; the key stops the next step; one browse frame at the same place.
    ASSERT_EQ(v.host.frames.size(), 6u);
    EXPECT_EQ(v.host.frames[5].start_cells, start_for_row_step(5));
}

TEST(TextView, SpaceStopsThePlayThroughWhereItIs)
{
    Viewer v;
    v.host.keys_at[10] = {SPACE};
    v.host.keys_at[40] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(100)));
    for (size_t f = 10; f < v.host.frames.size(); ++f)
        EXPECT_EQ(v.host.frames[f].start_cells, start_for_row_step(10)) << f;
}

TEST(TextView, ArrowThatStopsThePlayThroughHasNoFurtherEffect)
{
    Viewer v;
    v.host.keys_at[10] = {DOWN};
    v.host.keys_at[40] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(100)));
    // The viewer took the arrow's first byte; its scan code waits until the next key comes
    // and is read then as a plain byte, so the picture never moves, and the Escape behind it
    // ends the view one frame later.
    ASSERT_EQ(v.host.frames.size(), 41u);
    for (size_t f = 10; f < v.host.frames.size(); ++f)
        EXPECT_EQ(v.host.frames[f].start_cells, start_for_row_step(10)) << f;
}

TEST(TextView, EndHomeAndArrowKeysWhileBrowsing)
{
    Viewer v;
    const int last = 80 - 25;
    const size_t browse = 2 * (last + 1);  // first browse frame
    v.host.keys_at[browse + 1] = {END};
    v.host.keys_at[browse + 5] = {HOME};
    v.host.keys_at[browse + 9] = {DOWN};
    v.host.keys_at[browse + 200] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(80)));
    const auto& f = v.host.frames;
    EXPECT_EQ(f[browse + 2].start_cells, start_for_row_step(last));
    EXPECT_EQ(v.percent_shown(browse + 2), 100);
    EXPECT_EQ(v.mark_column(browse + 2), 73);
    EXPECT_EQ(f[browse + 6].start_cells, start_for_row_step(0));
    EXPECT_EQ(v.percent_shown(browse + 6), 0);
    // Down: a speed of 3 that friction stops after fewer than 16 scan lines. The rows stay; the
    // preset row scan does the motion and keeps the place where it stopped.
    int preset = 0;
    for (size_t k = browse + 10; k < browse + 30; ++k) {
        EXPECT_EQ(f[k].start_cells, start_for_row_step(0)) << k;
        EXPECT_GE(f[k].preset_row_scan, preset) << k;
        preset = f[k].preset_row_scan;
    }
    EXPECT_GT(preset, 8);
    EXPECT_LT(preset, 16);
}

TEST(TextView, UpAtTheTopBouncesOffIt)
{
    Viewer v;
    const size_t browse = 2 * (60 - 25 + 1);
    v.host.keys_at[browse + 1] = {UP, UP, UP, UP, UP};
    v.host.keys_at[browse + 100] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(60)));
    for (size_t f = browse; f < v.host.frames.size(); ++f)
        EXPECT_EQ(v.host.frames[f].start_cells, start_for_row_step(0)) << f;
}

TEST(TextView, ShortPictureStaysWithoutStatusBarUntilEscape)
{
    for (const std::string& bytes : {picture(25), std::string(), std::string("\x1a" "SAUCE")}) {
        Viewer v;
        v.host.keys_at[3] = {SPACE, DOWN, ESCAPE};
        ASSERT_TRUE(v.view(bytes));
        for (const Frame& f : v.host.frames) {
            EXPECT_EQ(f.start_cells, 0);
            EXPECT_EQ(f.line_compare, 0x3ff);
            EXPECT_NE(f.status.substr(0, 19), "  QUENDALMORIX v1.4");
        }
    }
}

TEST(TextView, MissingFileShowsABlackScreenUntilEscape)
{
    Viewer v;
    v.host.keys_at[2] = {ESCAPE};
    try {
        view_text(v.program, "NOSUCH.ANS");
    } catch (const pc::HostStop&) {
        FAIL() << "the viewer did not end";
    }
    EXPECT_EQ(v.program.ansi.max_row, 0);
    EXPECT_EQ(v.host.frames.at(0).status, std::string(80, '\0'));
}

TEST(TextView, AFileOfBellsRingsOnlyAFewTimes)
{
    Viewer v;
    v.host.keys_at[2] = {ESCAPE};
    int rings = 0;
    v.program.ansi.bell = [&rings] { ++rings; };
    ASSERT_TRUE(v.view(std::string(5000, '\a') + "done"));
    EXPECT_EQ(rings, 16);
    EXPECT_EQ(v.program.ansi.max_row, 1);
    // The emulator's own bell is back for the next file.
    ASSERT_TRUE(v.program.ansi.bell);
    v.program.ansi.bell();
    EXPECT_EQ(rings, 17);
}

TEST(AnsiBell, SoundsTwoKilohertzOnTheSpeakerFor75Milliseconds)
{
    Viewer v;
    std::vector<uint8_t> pit_writes;
    v.machine.add_port(0x43, [] { return uint8_t{0xff}; },
                       [&pit_writes](uint8_t value) { pit_writes.push_back(value); });
    v.machine.add_port(0x42, [] { return uint8_t{0xff}; },
                       [&pit_writes](uint8_t value) { pit_writes.push_back(value); });
    const int64_t before = v.machine.now_ns();
    ansi_write(v.program.ansi, "\a");
    // Mode 3 square wave on channel 2, count 1193182 / 2000 = 596 (254h), low byte first.
    EXPECT_EQ(pit_writes, (std::vector<uint8_t>{0xb6, 0x54, 0x02}));
    EXPECT_EQ(v.machine.now_ns() - before, 75'000'000);
    EXPECT_EQ(v.machine.in(0x61) & 0x03, 0);
}
