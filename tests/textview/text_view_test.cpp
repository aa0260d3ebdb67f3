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

// The play-through of a 60-row picture (last = 35 row steps) at chosen steps i: the frame of
// the step on the way down and on the way back up (71 - i), the display start (row step i
// shows text row i + 2 at the top: (i + 1) x 80 cells), and the status bar's percentage of
// i / 35 rounded, as the digits from column 76 show it, with the gauge mark at column
// percentage div 2 + 23.
struct PlayStep {
    int i;
    size_t down_frame, up_frame;
    int start_cells;
    const char* percent;
    int mark_column;
};
constexpr PlayStep PLAY_60_ROWS[] = {
    {0, 0, 71, 80, "0  ", 23},        {1, 1, 70, 160, "3  ", 24},     // 2.86
    {2, 2, 69, 240, "6  ", 26},       {7, 7, 64, 640, "20 ", 33},     // 5.71, 20
    {17, 17, 54, 1440, "49 ", 47},    {18, 18, 53, 1520, "51 ", 48},  // 48.57, 51.43
    {34, 34, 37, 2800, "97 ", 71},    {35, 35, 36, 2880, "100", 73},  // 97.14, 100
};

}  // namespace

TEST(TextViewCrtc, ScrollPositionSetsStartAddressAndPresetRowScanInOneFrame)
{
    // Display start ((p + 16) div 16) x 80 cells in 16 bits, preset row scan p mod 16.
    struct Case {
        uint16_t p, start;
        uint8_t preset;
    };
    const Case cases[] = {{0, 80, 0},    {1, 80, 1},      {15, 80, 15},    {16, 160, 0},
                          {17, 160, 1},  {37, 240, 5},    {2864, 14400, 0}, {65535, 0, 15}};
    Viewer v;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        const uint64_t before = v.machine.frame();
        set_scroll_position(v.machine, c.p);
        const auto& crtc = v.machine.vga().crtc;
        EXPECT_EQ(crtc.start_address(), c.start);
        EXPECT_EQ(crtc.preset_row_scan(), c.preset);
        EXPECT_EQ(v.machine.frame(), before + 1);
        EXPECT_FALSE(v.machine.in_vertical_retrace());
    }
}

TEST(TextViewCrtc, SplitLineSetsTenBitsAndKeepsTheOtherBits)
{
    // Mode 3 leaves the overflow register (7) at 1Fh and the maximum scan line (9) at 4Fh;
    // line compare 2n: bits 0-7 in register 18h, bit 8 in bit 4 of 7, bit 9 in bit 6 of 9.
    struct Case {
        uint16_t n, line_compare;
        uint8_t reg18, reg7, reg9;
    };
    const Case cases[] = {{192, 384, 0x80, 0x1f, 0x0f},
                          {100, 200, 0xc8, 0x0f, 0x0f},
                          {300, 600, 0x58, 0x0f, 0x4f},
                          {511, 1022, 0xfe, 0x1f, 0x4f}};
    Viewer v;
    auto& crtc = v.machine.vga().crtc;
    EXPECT_EQ(crtc.reg(0x07), 0x1f);
    EXPECT_EQ(crtc.reg(0x09), 0x4f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        set_split_line(v.machine, c.n);
        EXPECT_EQ(crtc.line_compare(), c.line_compare);
        EXPECT_EQ(crtc.reg(0x18), c.reg18);
        EXPECT_EQ(crtc.reg(0x07), c.reg7);
        EXPECT_EQ(crtc.reg(0x09), c.reg9);
    }
}

TEST(TextView, PlaysATallPictureDownAndUpOneRowAFrame)
{
    Viewer v;
    v.host.keys_at[200] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(60)));
    const auto& frames = v.host.frames;
    ASSERT_GT(frames.size(), 72u);
    for (size_t f = 0; f < 72; ++f)
        EXPECT_EQ(frames[f].line_compare, 384) << f;
    for (const PlayStep& s : PLAY_60_ROWS) {
        SCOPED_TRACE(s.i);
        for (size_t f : {s.down_frame, s.up_frame}) {
            EXPECT_EQ(frames[f].start_cells, s.start_cells);
            EXPECT_EQ(frames[f].status.substr(75, 3), s.percent);
            EXPECT_EQ(v.mark_column(f), s.mark_column);
        }
    }
    // Browsing then rests at the top until Escape.
    EXPECT_EQ(frames[72].start_cells, 80);
    EXPECT_EQ(frames.back().start_cells, 80);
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
    EXPECT_EQ(v.host.frames[3].start_cells, 180 * 80);  // row step 179
    EXPECT_EQ(v.host.frames[3].top_row, "ROW 18");
}

TEST(TextView, EscapeDuringThePlayThroughLeavesAfterOneFrame)
{
    Viewer v;
    v.host.keys_at[5] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(100)));
    // Frames 0-4 played; the key stops the next step; one browse frame at the same place.
    ASSERT_EQ(v.host.frames.size(), 6u);
    EXPECT_EQ(v.host.frames[5].start_cells, 6 * 80);
}

TEST(TextView, SpaceStopsThePlayThroughWhereItIs)
{
    Viewer v;
    v.host.keys_at[10] = {SPACE};
    v.host.keys_at[40] = {ESCAPE};
    ASSERT_TRUE(v.view(picture(100)));
    for (size_t f = 10; f < v.host.frames.size(); ++f)
        EXPECT_EQ(v.host.frames[f].start_cells, 11 * 80) << f;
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
        EXPECT_EQ(v.host.frames[f].start_cells, 11 * 80) << f;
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
    EXPECT_EQ(f[browse + 2].start_cells, 56 * 80);  // row step 55
    EXPECT_EQ(f[browse + 2].status.substr(75, 3), "100");
    EXPECT_EQ(v.mark_column(browse + 2), 73);
    EXPECT_EQ(f[browse + 6].start_cells, 80);
    EXPECT_EQ(f[browse + 6].status.substr(75, 3), "0  ");
    // Down: a speed of 3 that friction stops after fewer than 16 scan lines. The rows stay; the
    // preset row scan does the motion and keeps the place where it stopped.
    int preset = 0;
    for (size_t k = browse + 10; k < browse + 30; ++k) {
        EXPECT_EQ(f[k].start_cells, 80) << k;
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
        EXPECT_EQ(v.host.frames[f].start_cells, 80) << f;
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
