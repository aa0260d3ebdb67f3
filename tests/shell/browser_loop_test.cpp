// The browser loop: the window arithmetic, and whole runs through the browser with keys, the
// mouse and the mask prompt, checked on the screens the user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "browser/browser_state.h"
#include "console/console.h"
#include "host/headless/audio_recorder.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "shell/run_browser.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "pc/pack/pack_builder.h"

namespace {

using qmtest::HeadlessSetup;
using qmtest::run_headless;
using qmtest::TempDir;

namespace key = qm::browser_key;

// The text memory and cursor as a dump or the machine shows them.
struct Screen {
    std::vector<uint8_t> vram;
    int cursor_column = 0, cursor_row = 0;
    bool cursor_visible = false;

    static Screen from_dump(const std::filesystem::path& path)
    {
        const std::string json = qmtest::read_text(path);
        Screen s;
        auto field = [&](const std::string& name) { return json.find("\"" + name + "\": ") + name.size() + 4; };
        size_t at = field("vram_text") + 1;
        for (size_t i = at; json[i] != '"'; i += 2)
            s.vram.push_back(static_cast<uint8_t>(std::stoi(json.substr(i, 2), nullptr, 16)));
        at = field("cursor") + 1;
        s.cursor_column = std::stoi(json.substr(at));
        at = json.find(", ", at) + 2;
        s.cursor_row = std::stoi(json.substr(at));
        s.cursor_visible = json.substr(json.find(", ", at) + 2, 4) == "true";
        return s;
    }

    static Screen from_machine(const pc::Machine& m)
    {
        Screen s;
        s.vram.assign(m.vga().text.begin(), m.vga().text.end());
        uint16_t pos = m.bda().word(pc::bda::CURSOR_POSITION);
        s.cursor_column = (pos & 0xff) + 1;
        s.cursor_row = (pos >> 8) + 1;
        s.cursor_visible = !m.vga().crtc.cursor_disabled() &&
                           m.vga().crtc.cursor_start() <= m.vga().crtc.cursor_end();
        return s;
    }

    size_t offset(int column, int row) const { return static_cast<size_t>(((row - 1) * 80 + column - 1) * 2); }
    uint8_t ch(int column, int row) const { return vram.at(offset(column, row)); }
    uint8_t attr(int column, int row) const { return vram.at(offset(column, row) + 1); }
    std::string text(int column, int row, int length) const
    {
        std::string s;
        for (int k = 0; k < length; ++k)
            s += static_cast<char>(vram.at(offset(column, row) + 2 * static_cast<size_t>(k)));
        return s;
    }
    // The selected entry's name as the selection line shows it, without its padding.
    std::string selected() const { return trim(text(1, 25, 12)); }
    std::string top_entry() const { return trim(text(8, 13, 12)); }
    std::string mask() const { return trim(text(67, 11, 14)); }
    static std::string trim(std::string s)
    {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
};

// A whole run in `dir` with the music off; `steps` are script lines, and every "dump" line
// without a file name is given one. Returns the run and the screens of the dumps in order.
struct BrowserRun {
    qmtest::HeadlessRun run;
    std::vector<Screen> dumps;
};

BrowserRun browse(const std::filesystem::path& dir, const std::vector<std::string>& steps,
                  const std::string& machine = "", const std::filesystem::path& root = {},
                  bool modern = false)
{
    TempDir out;
    std::string script;
    int dumps = 0;
    for (const std::string& step : steps)
        script += step == "dump" ? "dump " + (out.path() / std::to_string(dumps++)).string() + "\n" : step + "\n";
    BrowserRun r;
    r.run = run_headless({.machine = machine, .params = {"/NOMUSIC"}, .script = script,
                          .root = root, .dir = dir, .modern = modern});
    for (int i = 0; i < dumps; ++i)
        r.dumps.push_back(Screen::from_dump(out.path() / std::to_string(i)));
    return r;
}

// The DOS name of a host directory, as the program reads it.
std::string dos_path(const std::filesystem::path& dir)
{
    TempDir scratch;
    host::HeadlessHost host({}, [](std::string_view) {}, [](std::string_view) {});
    pc::Machine machine(pc::Profile{}, host, "/", dir.string());
    return machine.dos().current_directory();
}

TEST(BrowserWindow, MoveSelectionKeepsTheWindowOverTheSelection)
{
    struct Case {
        uint16_t count, top, selection;
        uint8_t key;
        uint16_t want_top, want_selection;
    };
    const Case cases[] = {
        {100, 75, 85, key::PAGE_DOWN, 86, 96},
        {100, 86, 96, key::PAGE_DOWN, 90, 100},
        {100, 1, 5, key::END, 90, 100},
        {100, 90, 100, key::PAGE_UP, 79, 89},
        {100, 5, 11, key::PAGE_UP, 1, 1},
        {11, 1, 1, key::PAGE_DOWN, 1, 11},
        {12, 1, 1, key::END, 2, 12},
        {12, 1, 1, key::PAGE_DOWN, 2, 12},
        {11, 1, 3, key::END, 1, 11},
        {20, 10, 20, key::DOWN, 10, 20},   // Down at the last entry
        {20, 1, 1, key::UP, 1, 1},         // Up at the first
        {20, 1, 11, key::DOWN, 2, 12},     // the window scrolls by one row
        {20, 5, 5, key::UP, 4, 4},         // and follows the selection up
        {20, 5, 9, key::UP, 5, 8},
        {20, 8, 15, key::HOME, 1, 1},
        {0, 1, 1, key::END, 1, 1},         // an empty list keeps the selection at 1
        {0, 1, 1, key::PAGE_DOWN, 1, 1},
        {0, 1, 1, key::DOWN, 1, 1},
        {20, 3, 7, 'M', 3, 7},             // not a navigation key
        {20, 3, 7, key::ENTER, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " entries, top " << c.top << ", selection "
                                        << c.selection << ", key " << int(c.key));
        qm::BrowserState b;
        b.entry_count = c.count;
        b.window_top = c.top;
        b.selection = c.selection;
        qm::move_selection(b, c.key);
        EXPECT_EQ(b.window_top, c.want_top);
        EXPECT_EQ(b.selection, c.want_selection);
    }
}

TEST(BrowserWindow, AShorterListAfterAViewPullsTheWindowBack)
{
    struct Case {
        uint16_t count, top, selection, want_top, want_selection;
    };
    const Case cases[] = {
        {100, 75, 85, 75, 85},  // nothing lost: as it was
        {40, 75, 85, 30, 40},
        {80, 75, 85, 70, 80},
        {10, 2, 11, 1, 10},
        {0, 5, 9, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " entries, top " << c.top);
        qm::BrowserState b;
        b.entry_count = c.count;
        b.window_top = c.top;
        b.selection = c.selection;
        qm::keep_selection_in_list(b);
        EXPECT_EQ(b.window_top, c.want_top);
        EXPECT_EQ(b.selection, c.want_selection);
    }
}

class BrowserLoop : public ::testing::Test {
protected:
    // ".." and thirty files F01.TXT to F30.TXT: 31 entries.
    void make_files(int count = 30)
    {
        for (int i = 1; i <= count; ++i)
            dir.write((i < 10 ? "f0" : "f") + std::to_string(i) + ".txt", "x");
    }
    TempDir dir;
};

TEST_F(BrowserLoop, EnteringShowsTheStartDirectoryFadedIn)
{
    make_files(3);
    auto r = browse(dir.path(), {"idle", "dump", "key Esc"});
    ASSERT_EQ(r.run.exit_code, 0);
    const Screen& s = r.dumps.at(0);
    const std::string path = dos_path(dir.path()) + "\\";
    EXPECT_EQ(s.text(12, 11, 19), qm::pad_right(path, 19));
    EXPECT_EQ(s.text(31, 11, 3), path.size() > 19 ? "..." : "   ");
    EXPECT_EQ(s.mask(), "*.*");
    EXPECT_EQ(s.text(7, 13, 14), std::string(11, ' ') + ".. ");
    EXPECT_EQ(s.attr(7, 13), 0x6f);
    EXPECT_EQ(s.selected(), "..");
    EXPECT_EQ(s.text(14, 25, 4), "By: ");
    EXPECT_EQ(s.trim(s.text(8, 16, 12)), "F03.TXT");
    EXPECT_FALSE(s.cursor_visible);
}

TEST_F(BrowserLoop, TheRootIsListedWithOneBackslash)
{
    // A drive whose root is a scratch directory, started at that root (not the host's "/").
    make_files();
    auto r = browse(dir.path(), {"idle", "dump", "key Esc"}, "", dir.path());
    ASSERT_EQ(r.run.exit_code, 0);
    EXPECT_EQ(r.dumps.at(0).text(12, 11, 22), "C:\\" + std::string(19, ' '));
}

TEST_F(BrowserLoop, KeysMoveTheSelectionThroughTheWindow)
{
    make_files();
    auto r = browse(dir.path(), {"idle", "key End", "idle", "dump", "key H", "idle", "dump", "key h",
                                 "idle", "dump", "key PgUp", "idle", "dump", "key P", "idle", "dump",
                                 "key Home", "idle", "dump", "key Esc"});
    ASSERT_EQ(r.run.exit_code, 0);
    struct Want {
        const char* top;
        const char* selected;
    };
    // End: top 21, selection 31; "H" is Up; "h" is nothing; PgUp: top 10, selection 19;
    // "P" is Down; Home.
    const Want want[] = {{"F20.TXT", "F30.TXT"}, {"F20.TXT", "F29.TXT"}, {"F20.TXT", "F29.TXT"},
                         {"F09.TXT", "F18.TXT"}, {"F09.TXT", "F19.TXT"}, {"..", ".."}};
    ASSERT_EQ(r.dumps.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.dumps[i].top_entry(), want[i].top);
        EXPECT_EQ(r.dumps[i].selected(), want[i].selected);
    }
}

TEST_F(BrowserLoop, MaskPromptTakesALineAndAnEmptyOneMeansAll)
{
    dir.write("a.ans", "x");
    dir.write("b.txt", "x");
    dir.write("c.ans", "x");
    auto r = browse(dir.path(), {"idle", "key Down", "key Down", "idle", "key m", "idle", "dump",
                                 "type *.ANS", "idle", "dump", "key Enter", "idle", "dump", "key Down",
                                 "idle", "key M", "idle", "key Enter", "idle", "dump", "key Esc"});
    ASSERT_EQ(r.run.exit_code, 0);
    const Screen& prompt = r.dumps.at(0);
    EXPECT_EQ(prompt.text(1, 24, 28), " Enter New File Mask [*.*]: ");
    for (int column = 1; column <= 77; ++column)
        EXPECT_EQ(prompt.attr(column, 24), 0x3f) << column;
    EXPECT_EQ(prompt.cursor_column, 29);
    EXPECT_EQ(prompt.cursor_row, 24);
    EXPECT_TRUE(prompt.cursor_visible);

    const Screen& typed = r.dumps.at(1);
    EXPECT_EQ(typed.text(29, 24, 5), "*.ANS");
    EXPECT_EQ(typed.attr(29, 24), 0x6f);

    // The new mask lists the directories and the matching files from the first entry on; the
    // frame is whole again.
    const Screen& masked = r.dumps.at(2);
    EXPECT_EQ(masked.mask(), "*.ANS");
    EXPECT_EQ(masked.selected(), "..");
    EXPECT_EQ(masked.trim(masked.text(8, 14, 12)), "A.ANS");
    EXPECT_EQ(masked.trim(masked.text(8, 15, 12)), "C.ANS");
    EXPECT_EQ(masked.text(8, 16, 12), std::string(12, ' '));
    EXPECT_EQ(masked.text(13, 24, 15), "m - change mask");
    EXPECT_FALSE(masked.cursor_visible);

    const Screen& all = r.dumps.at(3);
    EXPECT_EQ(all.mask(), "*.*");
    EXPECT_EQ(all.selected(), "..");
    EXPECT_EQ(all.trim(all.text(8, 15, 12)), "B.TXT");
}

TEST_F(BrowserLoop, EnteringDirectoriesAndLeavingRestoresTheStartDirectory)
{
    dir.write("sub/inner.txt", "x");
    dir.write("top.txt", "x");
    const std::string start = dos_path(dir.path());
    auto r = browse(dir.path(), {"idle", "key Down", "idle", "key Enter", "idle", "dump", "key Enter",
                                 "idle", "dump", "key Esc"});
    ASSERT_EQ(r.run.exit_code, 0);
    const Screen& inside = r.dumps.at(0);
    EXPECT_EQ(inside.selected(), "..");
    EXPECT_EQ(inside.trim(inside.text(8, 14, 12)), "INNER.TXT");
    const std::string sub_path = start + "\\SUB\\";
    EXPECT_EQ(inside.text(12, 11, 19), qm::pad_right(sub_path, 19));

    // ".." goes to the parent, named in its canonical form.
    const Screen& back = r.dumps.at(1);
    EXPECT_EQ(back.trim(back.text(8, 14, 12)), "SUB");
    EXPECT_EQ(back.text(12, 11, 19), qm::pad_right(start + "\\", 19));
    EXPECT_EQ(r.run.machine->dos().current_directory(), start);
}

TEST_F(BrowserLoop, MouseStepsOnlyOnVerticalMovesAndReturnsToTheCentre)
{
    make_files(5);
    // The script's idle ends at once when the program is already waiting, so a few frames are
    // let pass for the loop to see each move.
    auto r = browse(dir.path(), {"idle", "mouse move 24 0", "wait 3", "dump", "mouse move 0 8", "wait 3",
                                 "dump", "mouse move 0 40", "wait 3", "dump", "mouse move -16 -8",
                                 "wait 3", "dump", "key Esc"});
    ASSERT_EQ(r.run.exit_code, 0);
    const char* want[] = {"..", "F01.TXT", "F02.TXT", "F01.TXT"};
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.dumps.at(i).selected(), want[i]);
    }
    // The pointer was put at (10, 10), which the driver reads back as (8, 8).
    EXPECT_EQ(r.run.machine->mouse().x(), 8);
    EXPECT_EQ(r.run.machine->mouse().y(), 8);
}

TEST_F(BrowserLoop, HeldButtonOpensOnEveryPassAndAZipListingResetsTheMask)
{
    // A stored archive with one member, A.TXT holding "hi": local header, central header,
    // end of central directory.
    const unsigned char zip[] = {
        0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x50, 0xac,
        0x2a, 0x93, 0xd8, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
        'A',  '.',  'T',  'X',  'T',  'h',  'i',  0x50, 0x4b, 0x01, 0x02, 0x14, 0x03, 0x14, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x50, 0xac, 0x2a, 0x93, 0xd8, 0x02, 0x00, 0x00,
        0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 'A',  '.',  'T',  'X',  'T',  0x50, 0x4b,
        0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x33, 0x00, 0x00, 0x00, 0x25,
        0x00, 0x00, 0x00, 0x00, 0x00};
    dir.write("a.zip", std::string(reinterpret_cast<const char*>(zip), sizeof zip));
    dir.write("b.txt", "x");
    auto r = browse(dir.path(), {"idle", "key m", "idle", "type *.ZIP", "key Enter", "idle", "key Down",
                                 "idle", "mouse down", "wait 3", "dump", "key Space", "wait 3", "dump",
                                 "mouse up", "key Space", "idle", "dump", "key Esc"});
    ASSERT_EQ(r.run.exit_code, 0);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.dumps.at(static_cast<size_t>(i)).text(1, 1, 20), " Viewing File: A.ZIP");
    }
    const Screen& back = r.dumps.at(2);
    EXPECT_EQ(back.mask(), "*.*");
    EXPECT_EQ(back.selected(), "A.ZIP");  // the selection survives the view
    EXPECT_EQ(back.trim(back.text(8, 15, 12)), "B.TXT");
    EXPECT_FALSE(back.cursor_visible);
}

TEST_F(BrowserLoop, AFullDirectoryRingsAndListsItsFirst1149Entries)
{
    for (int i = 0; i < 1200; ++i)
        dir.write("a" + std::to_string(10000 + i) + ".txt", "");
    auto r = browse(dir.path(), {"idle", "dump", "key End", "idle", "dump", "key Esc"});
    ASSERT_EQ(r.run.exit_code, 0);
    // The bell sounds on the PC's speaker (a quarter of a second at 800 Hz); the console
    // mirror keeps the BEL byte from the user's terminal.
    TempDir sound;
    const auto wav = sound.path() / "bell.wav";
    const auto rung = run_headless({.params = {"/NOMUSIC"}, .script = "idle\nkey Esc\n", .dir = dir.path(), .audio = wav});
    ASSERT_EQ(rung.exit_code, 0);
    const std::vector<uint8_t> samples = qmtest::read_bytes(wav);
    size_t sounding = 0;
    for (size_t i = 44; i + 1 < samples.size(); i += 2)
        sounding += samples[i] != 0 || samples[i + 1] != 0;
    const size_t per_channel_second = 2 * host::AudioRecorder::RATE_HZ;
    EXPECT_GT(sounding, per_channel_second / 5) << "at least a fifth of a second of tone";
    EXPECT_LT(sounding, per_channel_second * 3 / 10) << "and no more than the beep";
    EXPECT_EQ(rung.console.find('\a'), std::string::npos);
    // The list's first drawing writes the selection line over the notice.
    EXPECT_EQ(r.dumps.at(0).selected(), "..");
    const Screen& end = r.dumps.at(1);
    EXPECT_EQ(end.selected(), "A11147.TXT");  // entry 1149: ".." and 1148 files
    EXPECT_EQ(end.ch(73, 22), 0xb2);
    EXPECT_EQ(end.attr(73, 23), 0x06);
}

TEST_F(BrowserLoop, EscapeGivesTheUserTheirScreenCursorAndPaletteBack)
{
    make_files(3);
    auto r = browse(dir.path(), {"idle", "key Down", "key Down", "idle", "key Esc"});
    ASSERT_EQ(r.run.exit_code, 0);
    const Screen s = Screen::from_machine(*r.run.machine);
    const std::string lines[] = {"",
                                 "* Quendalmorix v1.4 by Dravo & Tannick..",
                                 "* Use: \"QMORIX /?\" for command line options..",
                                 "\xfe qmorix: Initating/Detecting..",
                                 "\xfe init_os: operating system: DOS v6.22",
                                 "\xfe init_mouse: detecting.. found a mouse with 3 buttons",
                                 "\xfe init_cpu: detecting.. 486dx/66+",
                                 "",
                                 "\xfe init_sb: music disabled by request..",
                                 "\xfe qmorix: terminating..",
                                 ""};
    for (int row = 1; row <= 11; ++row) {
        SCOPED_TRACE(row);
        const std::string& line = lines[row - 1];
        if (row != 8) {  // the memory line's figure depends on the profile
            EXPECT_EQ(s.text(1, row, 80), qm::pad_right(line, 80));
        }
        EXPECT_EQ(s.attr(1, row), 0x07);
    }
    EXPECT_EQ(s.text(1, 13, 80), std::string(80, ' '));
    EXPECT_EQ(s.cursor_column, 1);
    EXPECT_EQ(s.cursor_row, 12);
    EXPECT_TRUE(s.cursor_visible);

    host::HeadlessHost host({}, [](std::string_view) {}, [](std::string_view) {});
    pc::Machine fresh(pc::Profile{}, host, "/", dir.path().string());
    EXPECT_EQ(r.run.machine->vga().dac.entries(), fresh.vga().dac.entries());
}

// A ZIP pack in modern mode: a directory, titled by its FILE_ID.DIZ, entered with Enter; a
// member that fails its CRC says so on the message line until a key. Without modern mode the
// pack lists as a file.
TEST_F(BrowserLoop, ModernModeEntersPacksAndNamesTheirFaults)
{
    auto bytes = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
    qm::test::PackMember bad = qm::test::stored_member("BAD.TXT", bytes("damaged"));
    bad.crc ^= 1;
    const std::vector<uint8_t> pack = qm::test::make_pack(
        {qm::test::stored_member("FILE_ID.DIZ", bytes("  Logos of the year\r\nby us\r\n")),
         qm::test::stored_member("LOGO.ANS", bytes("logo")), bad});
    dir.write("pack.zip", std::string(pack.begin(), pack.end()));
    dir.write("other.txt", "x");
    const std::string start = dos_path(dir.path());

    auto original = browse(dir.path(), {"idle", "key Down", "idle", "dump", "key Esc"});
    EXPECT_EQ(original.dumps.at(0).selected(), "OTHER.TXT");

    auto r = browse(dir.path(), {"idle", "key Down", "idle", "dump", "key Enter", "idle", "dump",
                                 "key Down", "key Enter", "idle", "dump", "key Space", "idle", "dump",
                                 "key Esc"},
                    "", {}, true);
    ASSERT_EQ(r.run.exit_code, 0);
    const Screen& listed = r.dumps.at(0);
    EXPECT_EQ(listed.selected(), "PACK.ZIP");
    EXPECT_EQ(listed.text(52, 25, 17), "Logos of the year");

    const Screen& inside = r.dumps.at(1);
    EXPECT_EQ(inside.text(12, 11, 19), qm::pad_right(start + "\\PACK.ZIP\\", 19));
    EXPECT_EQ(inside.trim(inside.text(8, 14, 12)), "BAD.TXT");

    // The message line is cleared to zero bytes around the centred text.
    std::string message = r.dumps.at(2).text(1, 25, 80);
    std::replace(message.begin(), message.end(), '\0', ' ');
    message = Screen::trim(message);
    EXPECT_EQ(message, "Can't view BAD.TXT: CRC check failed");
    EXPECT_EQ(r.dumps.at(3).selected(), "BAD.TXT");
}

}  // namespace
