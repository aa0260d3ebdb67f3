// PCBoard and Avatar codes inside ANSI files in modern mode: the codes rendered cell by cell,
// the forms that stay ANSI art, codes cut across chunks, every corpus ANSI file without codes
// passed on byte for byte, and the browser using them only in modern mode.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "support/corpus.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "textart/ansi_embedded_codes.h"
#include "textview/ansi.h"
#include "textview/text_file.h"
#include "textview/text_view.h"

namespace qm {
namespace {

std::string translate(const std::string& in, size_t chunk = 100000)
{
    AnsiEmbeddedCodes t;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < in.size(); i += chunk) {
        const std::string part = in.substr(i, chunk);
        t.translate(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(part.data()), part.size()), out);
    }
    t.finish(out);
    return std::string(out.begin(), out.end());
}

// The file through the translator and the text viewer's reader and emulator: the text
// memory, two bytes a cell, 80 cells a row.
std::vector<uint8_t> render(const std::string& file)
{
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    TextFile text(translated_source(bytes_source(bytes), std::make_unique<AnsiEmbeddedCodes>()));
    std::vector<uint8_t> memory(ANSI_SCREEN_BYTES, 0);
    AnsiState ansi;
    ansi.screen = memory;
    render_text_file(ansi, text);
    return memory;
}

// Characters and attributes of row `row` (1-based), columns 1 to `count`.
std::string row_text(const std::vector<uint8_t>& m, int row, int count)
{
    std::string s;
    for (int c = 0; c < count; ++c)
        s += static_cast<char>(m[static_cast<size_t>(((row - 1) * 80 + c) * 2)]);
    return s;
}
int attribute_at(const std::vector<uint8_t>& m, int column, int row)
{
    return m[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + 1)];
}

TEST(AnsiEmbeddedCodes, PcboardCodesColourTheCellsAndLookalikesStayText)
{
    // @X1F: bright white on blue. "@x1F" (small x), "@X1G" and a lone "@" are text; an ANSI
    // sequence after a code changes the colour as ANSI does.
    const auto m = render("a@X1Fb@x1F@X1G@\x1b[31mc@X4Ed\r\ne");
    EXPECT_EQ(row_text(m, 1, 13), "ab@x1F@X1G@cd");
    EXPECT_EQ(attribute_at(m, 1, 1), 0x07);
    EXPECT_EQ(attribute_at(m, 2, 1), 0x1f);
    EXPECT_EQ(attribute_at(m, 3, 1), 0x1f);
    EXPECT_EQ(attribute_at(m, 12, 1), 0x1c);  // red, still bright, on the code's blue
    EXPECT_EQ(attribute_at(m, 13, 1), 0x4e);
    EXPECT_EQ(row_text(m, 2, 1), "e");
}

TEST(AnsiEmbeddedCodes, AvatarCommandsAfterCtrlVOnly)
{
    // ^V^A 9Eh: yellow on blue, the blink bit masked; ^V^B blinks; ^V^H row 3 column 5;
    // ^V^Y "ab" three times; a ^V before a byte that is no command, ^Y and ^L are the file's
    // own (the glyphs, and the form feed the reader drops).
    const std::string file = std::string("\x16\x01\x9e" "A\x16\x02" "B\x16" "C\x19\x0c" "D\x16\x08\x03\x05" "Z") +
                             "\x16\x19\x02" "ab\x03";
    const auto m = render(file);
    EXPECT_EQ(row_text(m, 1, 6), "AB\x16" "C\x19" "D");
    EXPECT_EQ(attribute_at(m, 1, 1), 0x1e);
    EXPECT_EQ(attribute_at(m, 2, 1), 0x9e);
    EXPECT_EQ(row_text(m, 3, 11), std::string(4, '\0') + "Zababab");
}

TEST(AnsiEmbeddedCodes, CodesCutAcrossChunksAndAtTheEnd)
{
    const std::string in = "x@X1Fy\x16\x08\x02\x03z\x16\x19\x01q\x02@X";
    const std::string whole = translate(in);
    for (size_t chunk : {1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(translate(in, chunk), whole);
    }
    EXPECT_EQ(whole, "x\x1b[0;1;37;44my\x1b[2;3Hzqq@X");
    // A code cut off by the end: PCBoard's bytes are text, a lone ^V its glyph, an Avatar
    // command without its arguments nothing.
    EXPECT_EQ(translate("a@X1"), "a@X1");
    EXPECT_EQ(translate("a\x16"), "a\x16");
    EXPECT_EQ(translate("a\x16\x08\x01"), "a");
}

TEST(AnsiEmbeddedCodes, CorpusAnsiFilesWithoutCodesPassUnchanged)
{
    // A separate reading of what is a code: "@X" and two hexadecimal digits, or ^V and a
    // command byte.
    const std::regex code("@X[0-9A-Fa-f]{2}|\\x16[\\x01-\\x0e\\x19]");
    qmtest::CorpusTally tally;
    int with_codes = 0;
    for (const auto& path : qmtest::corpus_files("ans")) {
        std::string ext = path.extension().string();
        for (char& c : ext)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext != ".ANS") {
            tally.left_out(path, "not .ANS");
            continue;
        }
        const std::string bytes = qmtest::read_text(path);
        const bool has_codes = std::regex_search(bytes, code);
        with_codes += has_codes ? 1 : 0;
        EXPECT_EQ(translate(bytes, 4096) == bytes, !has_codes) << path;
        tally.compared(path);
    }
    std::cout << tally.report() << "files with codes: " << with_codes << "\n";
    if (!qmtest::corpus_dir().empty()) {
        EXPECT_GE(tally.compared_count(), 100);
    }
}

TEST(AnsiEmbeddedCodes, TheBrowserTakesThemOnlyInModernMode)
{
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern);
        qmtest::TempDir dir, out;
        dir.write("CODES.ANS", "@X1FHello\r\n");
        const std::string dump = (out.path() / "shown.json").string();
        auto run = qmtest::run_headless({.params = {"/NOMUSIC"},
                                         .script = "idle\nkey Down\nkey Enter\nidle\ndump " + dump +
                                                   "\nkey Esc\nidle\nkey Esc\n",
                                         .dir = dir.path(),
                                         .modern = modern});
        ASSERT_EQ(run.exit_code, 0);
        const std::string shown = qmtest::read_text(dump);
        // The first row: "Hello" in 1Fh (modern) or the code as text in 07h.
        EXPECT_NE(shown.find(modern ? "\"Hello" : "\"@X1FHello"), std::string::npos);
        EXPECT_NE(shown.find(modern ? "\"481f651f6c1f6c1f6f1f" : "\"4007580731074607"), std::string::npos);
    }
}

}  // namespace
}  // namespace qm
