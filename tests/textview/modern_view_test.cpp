// Modern mode's text view: the look read from SAUCE, bare LF line ends taken as CR LF, and a
// whole view on the machine with iCE colours, 8-dot cells, a 50-row font and a tall picture.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "shell/program.h"
#include "support/corpus.h"
#include "support/headless_run.h"
#include "textview/text_file.h"
#include "textview/text_look.h"
#include "textview/text_view.h"

using namespace qm;

namespace {

std::string read_bytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A 128-byte SAUCE record of character data with the given file type, flags and font name.
std::string sauce(uint8_t file_type, uint8_t flags, const std::string& font)
{
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r[94] = 1;  // character data
    r[95] = static_cast<char>(file_type);
    r[105] = static_cast<char>(flags);
    r.replace(106, font.size(), font);
    return r;
}

TextFile file_of(const std::string& bytes)
{
    return TextFile([bytes, pos = size_t{0}](std::span<uint8_t> buffer) mutable {
        const size_t n = std::min(buffer.size(), bytes.size() - pos);
        std::copy_n(bytes.begin() + static_cast<long>(pos), n, buffer.begin());
        pos += n;
        return n;
    });
}

// The text memory a file renders to under the original's limits.
std::vector<uint8_t> render(const std::string& bytes, bool lf_as_crlf, uint16_t& max_row)
{
    std::vector<uint8_t> memory(ANSI_SCREEN_BYTES, 0);
    AnsiState ansi;
    ansi.screen = memory;
    TextFile file = file_of(bytes);
    file.set_lf_as_crlf(lf_as_crlf);
    render_text_file(ansi, file);
    max_row = ansi.max_row;
    return memory;
}

std::string with_crlf(const std::string& bytes)
{
    std::string out;
    for (char c : bytes.substr(0, bytes.find('\x1a'))) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out + bytes.substr(std::min(bytes.find('\x1a'), bytes.size()));
}

// A front end that keeps what the display showed at chosen frames and presses keys then.
class ProbeHost : public pc::Host {
public:
    struct Seen {
        uint8_t mode_control, clocking;
        int rows, cell_height, line_compare, height;
        std::string top_row;  // the first 8 characters of the row at the display start
    };
    std::map<size_t, std::vector<std::pair<uint8_t, uint8_t>>> keys_at;
    std::map<size_t, Seen> seen;
    size_t frames = 0;

    void frame(pc::Machine& m) override
    {
        ++frames;
        const auto& vga = m.vga();
        std::string top;
        for (int c = 0; c < 8; ++c)
            top += static_cast<char>(vga.text[(vga.crtc.start_address() + c) * 2 % 32768]);
        seen[frames] = {vga.attribute.reg(0x10), vga.sequencer[1], m.bda().byte(pc::bda::VIDEO_ROWS) + 1,
                        vga.crtc.max_scan_line() + 1, vga.crtc.line_compare(), vga.height_px, top};
        if (auto it = keys_at.find(frames); it != keys_at.end())
            for (auto [ascii, scan] : it->second)
                m.keyboard().push(ascii, scan);
        if (frames > 100000)
            throw pc::HostStop{124};
    }
    int64_t idle(pc::Machine&, int64_t until_ns, pc::WaitReason) override { return until_ns; }
    void console_text(std::string_view) override {}
};

struct ModernViewer {
    qmtest::TempDir dir;
    ProbeHost host;
    pc::Profile profile = [] {
        pc::Profile p;
        p.modern = true;
        return p;
    }();
    pc::Machine machine{profile, host, "/", dir.path().string()};
    Program program{machine};

    ModernViewer()
    {
        ansi_init(program.ansi, machine);
        program.console.cursor_off();
        program.console.clear_text_screen();
    }
    void view(const std::string& bytes)
    {
        dir.write("PIC.ANS", bytes);
        view_text(program, "PIC.ANS");
    }
};

std::string numbered_rows(int rows, const std::string& end)
{
    std::string text;
    for (int r = 1; r <= rows; ++r)
        text += "ROW " + std::to_string(r) + end;
    return text;
}

}  // namespace

TEST(ModernView, SauceLookSetsUpTheVgaAndTheViewPutsItBack)
{
    ModernViewer v;
    // 60 rows for a 50-row font in iCE colours and 8-dot cells: 10 rows to scroll.
    v.host.keys_at[3] = {{32, 0x39}};  // Space stops the play-through
    v.host.keys_at[6] = {{0, 0x4f}};   // End
    v.host.keys_at[12] = {{27, 0x01}};
    v.view(numbered_rows(60, "\n") + "\x1a" + sauce(1, 0x13, "IBM VGA50"));
    const ProbeHost::Seen during = v.host.seen.at(10);
    EXPECT_EQ(during.mode_control & 0x08, 0);  // bright backgrounds
    EXPECT_EQ(during.clocking & 0x01, 1);      // 8-dot cells
    EXPECT_EQ(during.rows, 50);
    EXPECT_EQ(during.cell_height, 8);
    EXPECT_EQ(during.line_compare, 392);  // the status bar on the 50th row
    EXPECT_EQ(during.top_row, std::string("ROW 11\0\0", 8));  // End: the last 49 rows shown
    const auto& vga = v.machine.vga();
    EXPECT_TRUE(vga.attribute.reg(0x10) & 0x08);
    EXPECT_EQ(vga.sequencer[1] & 0x01, 0);
    EXPECT_EQ(vga.crtc.max_scan_line(), 15);
    EXPECT_EQ(vga.height_px, 400);
}

TEST(ModernView, EgaFontsTakeThreeHundredFiftyLinesAndGiveThemBack)
{
    for (const std::string font : {"IBM EGA", "IBM EGA43"}) {
        SCOPED_TRACE(font);
        ModernViewer v;
        v.host.keys_at[2] = {{27, 0x01}};
        v.view("hello\r\n\x1a" + sauce(1, 0, font));
        const ProbeHost::Seen during = v.host.seen.at(1);
        EXPECT_EQ(during.height, 350);
        EXPECT_EQ(during.cell_height, font == "IBM EGA" ? 14 : 8);
        EXPECT_EQ(during.rows, font == "IBM EGA" ? 25 : 43);
        EXPECT_EQ(during.top_row.substr(0, 5), "hello");
        EXPECT_EQ(v.machine.vga().height_px, 400);
        EXPECT_EQ(v.machine.bda().word(pc::bda::CHAR_HEIGHT), 16);
    }
}

TEST(ModernView, TallPictureScrollsToItsLastRowThroughTheWindow)
{
    ModernViewer v;
    v.host.keys_at[3] = {{32, 0x39}};  // Space
    v.host.keys_at[6] = {{0, 0x4f}};   // End
    v.host.keys_at[12] = {{0, 0x47}};  // Home
    v.host.keys_at[20] = {{27, 0x01}};
    v.view(numbered_rows(3000, "\r\n"));
    // At the end the display shows rows 2976 to 2999 and the status bar (3000 is under it).
    EXPECT_EQ(v.host.seen.at(10).top_row, "ROW 2976");
    EXPECT_EQ(v.host.seen.at(16).top_row, std::string("ROW 1\0\0\0", 8));
}

TEST(TextLook, SauceFlagsAndFontNames)
{
    struct Case {
        const char* name;
        std::string record;
        bool ice, eight;
        TextFont font;
    };
    const std::vector<Case> cases = {
        {"ANSI, iCE, 8 dots", sauce(1, 0x13, "IBM VGA"), true, true, TextFont::vga},
        {"9 dots", sauce(1, 0x04, "IBM VGA"), false, false, TextFont::vga},
        {"no spacing stated", sauce(0, 0x01, ""), true, false, TextFont::vga},
        {"EGA", sauce(1, 0, "IBM EGA"), false, false, TextFont::ega},
        {"EGA43 with code page", sauce(1, 0, "IBM EGA43 437"), false, false, TextFont::ega43},
        {"VGA50", sauce(2, 0, "IBM VGA50"), false, false, TextFont::vga50},
        {"unknown font", sauce(1, 0, "Amiga Topaz 2+"), false, false, TextFont::vga},
        {"near miss", sauce(1, 0, "IBM EGA4"), false, false, TextFont::vga},
        {"RIP file type: flags not for it", sauce(3, 0x03, "IBM EGA"), false, false, TextFont::vga},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto split = split_sauce(std::span<const uint8_t>(
            reinterpret_cast<const uint8_t*>(c.record.data()), c.record.size()));
        ASSERT_TRUE(split.sauce);
        const TextLook look = text_look(split.sauce, true);
        EXPECT_EQ(look.ice_colours, c.ice);
        EXPECT_EQ(look.eight_dots, c.eight);
        EXPECT_EQ(look.font, c.font);
        EXPECT_FALSE(look.lf_only);
    }
    EXPECT_TRUE(text_look(std::nullopt, false).lf_only);
}

// Rule 1 against its own reading on real files: a file without CR renders as the same file
// with a CR put before every LF renders in the original.
TEST(ModernLineEnds, BareLfFilesRenderAsTheirCrLfCopies)
{
    qmtest::CorpusTally tally;
    for (const auto& path : qmtest::corpus_files("ans")) {
        const std::string bytes = read_bytes(path);
        const std::string text = bytes.substr(0, bytes.find('\x1a'));
        if (text.find('\r') != std::string::npos || text.find('\n') == std::string::npos) {
            tally.left_out(path, "has CR or no LF");
            continue;
        }
        SCOPED_TRACE(path.string());
        uint16_t modern_rows = 0, crlf_rows = 0;
        const auto modern = render(bytes, true, modern_rows);
        const auto crlf = render(with_crlf(bytes), false, crlf_rows);
        EXPECT_EQ(modern, crlf);
        EXPECT_EQ(modern_rows, crlf_rows);
        tally.compared(path);
    }
    EXPECT_GT(tally.compared_count(), 300) << tally.report();
}
