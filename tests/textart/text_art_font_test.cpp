// The pictures' own fonts on the VGA: every shown glyph's dots in the viewer's frame are read
// back against the font bytes where the file stores them (fixtures of each font height and
// of 512 glyphs, an IDF, the corpus's XBIN and ADF files with fonts), the rows a font height
// gives, and the machine as the browser had it once the view ends.
#include <gtest/gtest.h>

#include <array>

#include "pc/video/frame.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/machine_fixture.h"
#include "textart/adf_decode.h"
#include "textart/fixture.h"
#include "textart/text_art_decode.h"
#include "textart/text_art_view.h"
#include "textart/xbin_decode.h"

namespace qm {
namespace {

// The DAC entry of each text colour in mode 3 (the attribute controller's palette).
constexpr std::array<int, 16> MODE3_DAC = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

struct Shown {
    pc::Frame frame;
    int max_scan_line = 0;
    int display_end = 0;
    int line_compare = 0;
    std::string status;  // the characters of memory row 0
};

// Views `name` (written from `bytes`) and keeps the third frame, then leaves with Escape.
Shown view_and_look(qmtest::MachineFixture& m, const std::string& name, const std::vector<uint8_t>& bytes,
                    TextArtFormat format)
{
    m.dir.write(name, std::string(bytes.begin(), bytes.end()));
    Shown shown;
    int frames = 0;
    m.front.on_frame([&](pc::Machine& machine) {
        if (++frames != 3)
            return;
        const pc::Vga& vga = machine.vga();
        pc::render_frame(vga, 0, shown.frame);
        shown.max_scan_line = vga.crtc.max_scan_line();
        shown.display_end = vga.crtc.vertical_display_end();
        shown.line_compare = vga.crtc.line_compare();
        for (size_t i = 0; i < 160; i += 2)
            shown.status += static_cast<char>(vga.text[i]);
        machine.keyboard().push(27, 1);
    });
    view_text_art(*m.program, name, format);
    m.front.on_frame({});
    return shown;
}

// How a cell is drawn, read from the file by the test: its character and attribute, and the
// glyph's bytes.
struct CellReading {
    int character = 0;
    int attribute = 0;
    const uint8_t* glyph = nullptr;  // font-height bytes, top line first, bit 7 leftmost
    int foreground_dac = 0;
    int background_dac = 0;
};

// The first of the frame's dots (the eight of each cell; the ninth is the VGA's own) that
// differs from the reading, over `rows` rows of `columns` cells; empty when all agree.
template <typename Read>
std::string first_wrong_dot(const pc::Frame& frame, int rows, int columns, int cell_height, Read read)
{
    const int cell_width = frame.width / 80;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const CellReading cell = read(column, row);
            for (int y = 0; y < cell_height; ++y)
                for (int x = 0; x < 8; ++x) {
                    const int expected = (cell.glyph[y] & (0x80 >> x)) ? cell.foreground_dac : cell.background_dac;
                    const size_t at = static_cast<size_t>(row * cell_height + y) * static_cast<size_t>(frame.width) +
                                      static_cast<size_t>(column * cell_width + x);
                    if (frame.pixels[at] != expected)
                        return "cell " + std::to_string(column) + "," + std::to_string(row) + " character " +
                               std::to_string(cell.character) + " line " + std::to_string(y) + " dot " +
                               std::to_string(x) + ": " + std::to_string(frame.pixels[at]) + " not " +
                               std::to_string(expected);
                }
        }
    return {};
}

// Glyph bytes that differ from glyph to glyph and line to line.
void add_glyphs(qmtest::Bytes& f, int count, int height)
{
    uint32_t x = 12345;
    for (int i = 0; i < count * height; ++i) {
        x = x * 1103515245u + 12345u;
        f.u8({static_cast<int>(x >> 16) & 0xff});
    }
}

// An XBIN `columns` by `rows` with a font of `glyphs` glyphs `height` lines high; cell (c, r)
// holds character (c + 7 r) & 255 in attribute 07h, or 0Fh in odd columns.
std::vector<uint8_t> xbin_with_font(int rows, int height, int glyphs, int columns = 80)
{
    qmtest::Bytes f;
    const int flags = XBIN_FLAG_FONT | (glyphs == 512 ? XBIN_FLAG_512_GLYPHS : 0);
    f.text("XBIN").u8({0x1a}).u16(columns).u16(rows).u8({height, flags});
    add_glyphs(f, glyphs, height);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            f.u8({(c + 7 * r) & 0xff, c % 2 ? 0x0f : 0x07});
    return f.v;
}

TEST(TextArtFont, XbinGlyphsOfEveryHeightAreDrawnFromTheFilesFont)
{
    struct Case {
        int height;
        int glyphs;
        int view_rows;  // rows of the picture above the status bar
        int columns = 80;
    };
    // 400 scan lines: 50 rows of 8, 28 of 14, 25 of 16, 12 of 32; one-line glyphs would give
    // 400 rows, but the memory holds 204 rows of 80 cells with the status row, and 32 rows of
    // 510 cells.
    const Case cases[] = {{8, 256, 49},  {14, 256, 27}, {16, 256, 24},     {32, 256, 11},
                          {1, 256, 203}, {16, 512, 24}, {8, 512, 49},      {8, 256, 31, 510}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " lines, " + std::to_string(c.glyphs) + " glyphs, " +
                     std::to_string(c.columns) + " columns");
        const std::vector<uint8_t> file = xbin_with_font(260, c.height, c.glyphs, c.columns);
        qmtest::MachineFixture m;
        const Shown shown = view_and_look(m, "FONT.XB", file, TextArtFormat::xbin);
        ASSERT_EQ(shown.frame.height, 400);
        EXPECT_EQ(shown.max_scan_line + 1, c.height);
        // The status bar's row begins where the picture's rows end, and the display ends after it.
        EXPECT_EQ(shown.line_compare, c.view_rows * c.height);
        EXPECT_EQ(shown.display_end + 1, (c.view_rows + 1) * c.height);
        EXPECT_NE(shown.status.find("Rows 1-" + std::to_string(c.view_rows)), std::string::npos) << shown.status;
        const uint8_t* font = file.data() + XBIN_HEADER_BYTES;
        const std::string wrong =
            first_wrong_dot(shown.frame, c.view_rows, 80, c.height, [&](int column, int row) {
                CellReading cell;
                cell.character = (column + 7 * row) & 0xff;
                cell.attribute = column % 2 ? 0x0f : 0x07;
                // With 512 glyphs attribute bit 3 takes the second 256, and the foreground
                // keeps colours 0-7.
                const bool second = c.glyphs == 512 && (cell.attribute & 0x08);
                cell.glyph = font + static_cast<size_t>(cell.character + (second ? 256 : 0)) * c.height;
                cell.foreground_dac = MODE3_DAC[c.glyphs == 512 ? cell.attribute & 7 : cell.attribute];
                cell.background_dac = MODE3_DAC[0];
                return cell;
            });
        EXPECT_EQ(wrong, "");
    }
}

TEST(TextArtFont, IdfFontAtTheEndIsDrawn)
{
    // 80 columns (x1 0, x2 79), 30 rows of cells (c + r) & 255 in attribute 1Eh, as pairs,
    // then the font and a palette of 16 greys.
    qmtest::Bytes f;
    f.text("\x04" "1.4").u16(0).u16(0).u16(79).u16(29);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 80; ++c)
            f.u8({(c + r) & 0xff, 0x1e});
    const size_t font_at = f.v.size();
    add_glyphs(f, 256, 16);
    f.ramp(48, 0, 1, 0x3f);
    // A cell whose character and attribute read 01h 00h would start a run: the fixture holds
    // character 1 only in attribute 1Eh, so none does.
    qmtest::MachineFixture m;
    const Shown shown = view_and_look(m, "FONT.IDF", f.v, TextArtFormat::idf);
    const std::string wrong = first_wrong_dot(shown.frame, 24, 80, 16, [&](int column, int row) {
        CellReading cell;
        cell.character = (column + row) & 0xff;
        cell.glyph = f.v.data() + font_at + static_cast<size_t>(cell.character) * 16;
        cell.foreground_dac = MODE3_DAC[0x0e];
        cell.background_dac = MODE3_DAC[0x01];
        return cell;
    });
    EXPECT_EQ(wrong, "");
}

TEST(TextArtFont, CorpusFontsAreDrawnFromTheFilesBytes)
{
    // The XBIN and ADF files of the corpus that carry a font: the cells from the decoder
    // (checked against a separate reading elsewhere), each glyph's bytes from where the
    // format puts the font in the file, the colours through mode 3's palette registers.
    qmtest::CorpusTally tally;
    for (const auto& path : qmtest::corpus_files("other")) {
        const auto format = text_art_format_for(path.filename().string());
        if (format != TextArtFormat::xbin && format != TextArtFormat::adf) {
            tally.left_out(path, "not XBIN or ADF");
            continue;
        }
        const std::string text = qmtest::read_text(path);
        const std::vector<uint8_t> file(text.begin(), text.end());
        const TextArtResult decoded = decode_text_art(*format, file);
        size_t font_at = ADF_PALETTE_BYTES + 1;
        if (format == TextArtFormat::xbin) {
            if (file.size() < XBIN_HEADER_BYTES || !(file[10] & XBIN_FLAG_FONT) || file[9] != 16) {
                tally.left_out(path, "no font of 16 lines");
                continue;
            }
            font_at = XBIN_HEADER_BYTES + ((file[10] & XBIN_FLAG_PALETTE) ? 48 : 0);
        }
        ASSERT_TRUE(decoded.ok()) << path;
        const TextArtScreen& screen = decoded.screen;
        SCOPED_TRACE(path.filename().string());
        qmtest::MachineFixture m;
        const Shown shown = view_and_look(m, path.filename().string(), file, *format);
        const int rows = std::min(screen.height, TEXTART_VIEW_ROWS);
        const int columns = std::min(screen.width, 80);
        const std::string wrong = first_wrong_dot(shown.frame, rows, columns, 16, [&](int column, int row) {
            CellReading cell;
            cell.character = screen.character(column, row);
            cell.attribute = screen.attribute(column, row);
            cell.glyph = file.data() + font_at + static_cast<size_t>(cell.character) * 16;
            cell.foreground_dac = MODE3_DAC[cell.attribute & 0x0f];
            cell.background_dac = MODE3_DAC[screen.ice ? cell.attribute >> 4 : (cell.attribute >> 4) & 7];
            return cell;
        });
        EXPECT_EQ(wrong, "");
        tally.compared(path);
    }
    std::cout << tally.report();
    if (!qmtest::corpus_dir().empty()) {
        EXPECT_GE(tally.compared_count(), 3);
    }
}

// The parts of the machine the browser's screen is made of: the VGA's registers, DAC, text
// memory and every font block, and the BIOS's video data.
std::vector<uint8_t> video_state(pc::Machine& machine)
{
    const pc::Vga& vga = machine.vga();
    std::vector<uint8_t> s;
    for (int i = 0; i < pc::VgaCrtc::REGISTERS; ++i)
        s.push_back(vga.crtc.reg(i));
    for (int i = 0; i < pc::VgaAttribute::REGISTERS; ++i)
        s.push_back(vga.attribute.reg(i));
    s.insert(s.end(), vga.sequencer.begin(), vga.sequencer.end());
    s.insert(s.end(), vga.graphics.begin(), vga.graphics.end());
    s.push_back(vga.misc_output);
    s.insert(s.end(), vga.dac.entries().begin(), vga.dac.entries().end());
    s.insert(s.end(), vga.text.begin(), vga.text.end());
    s.insert(s.end(), vga.plane2.begin(), vga.plane2.end());
    // The BIOS's video data: 49h-66h (mode, columns, page, cursor, CRTC) and 84h-8Ah (rows,
    // character height, EGA and VGA flags); the timer's count between them moves.
    for (uint16_t at = 0x49; at <= 0x8a; at = at == 0x66 ? 0x84 : at + 1)
        s.push_back(machine.bda().byte(at));
    return s;
}

TEST(TextArtFont, TheBrowsersFontAndModeComeBackAfterTheView)
{
    for (int glyphs : {256, 512}) {
        SCOPED_TRACE(glyphs);
        qmtest::MachineFixture m;
        m.program->machine.runtime().crt().text_mode();
        m.program->console.cursor_off();
        const std::vector<uint8_t> before = video_state(*m.machine);
        pc::Frame before_frame, after_frame;
        pc::render_frame(m.machine->vga(), 0, before_frame);
        const Shown shown = view_and_look(m, "FONT.XB", xbin_with_font(100, 8, glyphs), TextArtFormat::xbin);
        ASSERT_EQ(shown.max_scan_line, 7);  // the font was in use
        m.program->console.cursor_off();
        EXPECT_TRUE(video_state(*m.machine) == before);
        pc::render_frame(m.machine->vga(), 0, after_frame);
        EXPECT_TRUE(after_frame.pixels == before_frame.pixels);
    }
}

TEST(TextArtFont, TheBrowserLooksTheSameBeforeAndAfterAFontPicture)
{
    // The browser's screen, pixel for pixel, before a 512-glyph picture of 8-line glyphs is
    // viewed and after it is left.
    qmtest::TempDir dir, out;
    const std::vector<uint8_t> file = xbin_with_font(100, 8, 512);
    dir.write("FONT.XB", std::string(file.begin(), file.end()));
    const std::string before = (out.path() / "before.png").string();
    const std::string during = (out.path() / "during.png").string();
    const std::string after = (out.path() / "after.png").string();
    auto run = qmtest::run_headless({.params = {"/NOMUSIC"},
                                     .script = "idle\nkey Down\nidle\nsnap " + before + "\nkey Enter\nidle\nsnap " +
                                               during + "\nkey Esc\nidle\nsnap " + after + "\nkey Esc\n",
                                     .dir = dir.path(),
                                     .modern = true});
    ASSERT_EQ(run.exit_code, 0);
    const std::string shown_before = qmtest::read_text(before);
    ASSERT_FALSE(shown_before.empty());
    EXPECT_NE(qmtest::read_text(during), shown_before);  // the picture was shown
    EXPECT_TRUE(qmtest::read_text(after) == shown_before);
}

}  // namespace
}  // namespace qm
