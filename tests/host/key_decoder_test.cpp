// The terminal's key sequences as BIOS keyboard entries, and its SGR mouse reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/key_decoder.h"

namespace {

using host::InputEvent;
using host::KeyDecoder;

// Entries as the BIOS buffer holds them: scan code high, ASCII low.
std::vector<int> keys_of(const std::vector<std::string>& reads, bool flush = true)
{
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    for (const std::string& r : reads)
        decoder.feed(r, events);
    if (flush)
        decoder.flush(events);
    std::vector<int> keys;
    for (const InputEvent& e : events)
        keys.push_back(e.kind == InputEvent::Kind::key ? (e.scan << 8 | e.ascii) : -1);
    return keys;
}

TEST(KeyDecoder, SequencesOfTheTerminalFamiliesBecomeBiosEntries)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> keys;
    };
    const std::vector<Case> cases = {
        // Typed characters and control keys.
        {"letter", "a", {0x1e61}},
        {"capital", "Q", {0x1051}},
        {"digit and symbol", "1!", {0x0231, 0x0221}},
        {"Enter is CR in raw mode", "\r", {0x1c0d}},
        {"Ctrl-C reaches the program", "\x03", {0x2e03}},
        {"Backspace as DEL", "\x7f", {0x0e08}},
        {"Backspace as BS", "\x08", {0x0e08}},
        {"Tab", "\t", {0x0f09}},
        {"Space", " ", {0x3920}},
        // Cursor keys: xterm normal and application mode, with modifiers, rxvt.
        {"Up", "\x1b[A", {0x4800}},
        {"Down, application mode", "\x1bOB", {0x5000}},
        {"Right", "\x1b[C", {0x4d00}},
        {"Ctrl+Left, xterm", "\x1b[1;5D", {0x7300}},
        {"Shift+Up is Up", "\x1b[1;2A", {0x4800}},
        {"Ctrl+Right, rxvt", "\x1bOc", {0x7400}},
        {"Shift+Up, rxvt", "\x1b[a", {0x4800}},
        // Editing keys: xterm, VT220 / Linux console, rxvt.
        {"Home, xterm", "\x1b[H", {0x4700}},
        {"End, xterm application", "\x1bOF", {0x4f00}},
        {"Home, VT220", "\x1b[1~", {0x4700}},
        {"End, VT220", "\x1b[4~", {0x4f00}},
        {"Home, rxvt", "\x1b[7~", {0x4700}},
        {"End, rxvt", "\x1b[8~", {0x4f00}},
        {"Ins", "\x1b[2~", {0x5200}},
        {"Del", "\x1b[3~", {0x5300}},
        {"PgUp", "\x1b[5~", {0x4900}},
        {"PgDn", "\x1b[6~", {0x5100}},
        {"Ctrl+PgUp, xterm", "\x1b[5;5~", {0x8400}},
        {"Ctrl+PgDn, rxvt", "\x1b[6^", {0x7600}},
        {"Shift+Tab", "\x1b[Z", {0x0f00}},
        // Function keys.
        {"F1, xterm", "\x1bOP", {0x3b00}},
        {"F4, xterm", "\x1bOS", {0x3e00}},
        {"F1, VT220 and rxvt", "\x1b[11~", {0x3b00}},
        {"F1, Linux console", "\x1b[[A", {0x3b00}},
        {"F5, Linux console", "\x1b[[E", {0x3f00}},
        {"F5", "\x1b[15~", {0x3f00}},
        {"F6", "\x1b[17~", {0x4000}},
        {"F10", "\x1b[21~", {0x4400}},
        {"F11", "\x1b[23~", {0x8500}},
        {"F12", "\x1b[24~", {0x8600}},
        {"Shift+F1, xterm", "\x1b[1;2P", {0x5400}},
        {"Shift+F1, older xterm", "\x1bO2P", {0x5400}},
        {"Ctrl+F5", "\x1b[15;5~", {0x6200}},
        {"Alt+F10", "\x1b[21;3~", {0x7100}},
        {"Shift+F12", "\x1b[24;2~", {0x8800}},
        // Alt as ESC before the key.
        {"Alt+x", "\x1bx", {0x2d00}},
        {"Alt+X", "\x1bX", {0x2d00}},
        {"Alt+1", "\x1b" "1", {0x7800}},
        {"Alt+0", "\x1b" "0", {0x8100}},
        // Escape alone, and Escape quickly followed by a key that has no Alt code.
        {"lone Escape", "\x1b", {0x011b}},
        {"Escape then Escape", "\x1b\x1b", {0x011b, 0x011b}},
        {"Escape then '.'", "\x1b.", {0x011b, 0x342e}},
        // UTF-8 characters of code page 437; others have no key.
        {"e acute", "\xc3\xa9", {0x0082}},
        {"light shade", "\xe2\x96\x91", {0x00b0}},
        {"euro sign has no CP437 glyph", "\xe2\x82\xac", {}},
        {"stray continuation byte", "\x80" "a", {0x1e61}},
        // Sequences we do not know are swallowed whole, never typed.
        {"device attributes answer", "\x1b[?1;2c" "q", {0x1071}},
        {"unknown tilde key", "\x1b[99~" "q", {0x1071}},
        {"bare CSI P is no key", "\x1b[P", {}},
        {"focus report", "\x1b[I", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keys_of({c.bytes}), c.keys);
    }
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey)
{
    EXPECT_EQ(keys_of({"\x1b", "[", "A"}), std::vector<int>{0x4800});
    EXPECT_EQ(keys_of({"\x1b[1", "5;", "5~"}), std::vector<int>{0x6200});
    EXPECT_EQ(keys_of({"\xe2\x96", "\x91"}), std::vector<int>{0x00b0});
}

TEST(KeyDecoder, LoneEscapeWaitsUntilFlushed)
{
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed("\x1b", events);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(decoder.pending());
    decoder.flush(events);
    EXPECT_FALSE(decoder.pending());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ascii, 0x1b);
    EXPECT_EQ(events[0].scan, 0x01);

    // Unfinished sequences that time out: ESC O is Alt+O, a broken CSI is dropped.
    EXPECT_EQ(keys_of({"\x1bO"}), std::vector<int>{0x1800});
    EXPECT_EQ(keys_of({"\x1b[1;"}), std::vector<int>{});
    EXPECT_EQ(keys_of({"\x1b[1;"}, false), std::vector<int>{});
}

TEST(KeyDecoder, OverlongSequenceIsDropped)
{
    std::string junk = "\x1b[" + std::string(200, '1');
    EXPECT_EQ(keys_of({junk, "~q"}), (std::vector<int>{0x297e, 0x1071}));
}

TEST(KeyDecoder, SgrMouseReports)
{
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed("\x1b[<0;10;5M\x1b[<35;11;6M\x1b[<0;11;6m\x1b[<2;1;1M\x1b[<64;3;3M", events);
    ASSERT_EQ(events.size(), 5u);
    struct Want {
        int code, column, row;
        bool release;
    };
    const Want want[] = {{0, 10, 5, false}, {35, 11, 6, false}, {0, 11, 6, true},
                         {2, 1, 1, false},  {64, 3, 3, false}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, InputEvent::Kind::mouse);
        EXPECT_EQ(events[i].code, want[i].code);
        EXPECT_EQ(events[i].column, want[i].column);
        EXPECT_EQ(events[i].row, want[i].row);
        EXPECT_EQ(events[i].release, want[i].release);
    }
    // A report split across reads, and a malformed one that is dropped.
    events.clear();
    decoder.feed("\x1b[<0;4", events);
    EXPECT_TRUE(events.empty());
    decoder.feed(";9M\x1b[<1;2Mx", events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].column, 4);
    EXPECT_EQ(events[0].row, 9);
    EXPECT_EQ(events[1].kind, InputEvent::Kind::key);
    EXPECT_EQ(events[1].ascii, 'x');
}

}  // namespace
