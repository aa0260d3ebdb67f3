// Every BIN, XBIN, ADF and TundraDraw file of the corpus, decoded and compared cell by cell
// (and palette and font byte by byte) with text_art_reference.py, a separate reading of the
// formats; the PCBoard and Avatar files rendered and checked against the colours their codes
// name.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/corpus.h"
#include "support/files.h"
#include "support/program_process.h"
#include "textart/text_art_decode.h"

namespace qm {
namespace {

std::string hex(std::span<const uint8_t> bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

const char* format_name(TextArtFormat f)
{
    switch (f) {
    case TextArtFormat::bin:
        return "bin";
    case TextArtFormat::xbin:
        return "xbin";
    case TextArtFormat::adf:
        return "adf";
    case TextArtFormat::idf:
        return "idf";
    case TextArtFormat::tundra:
        return "tundra";
    default:
        return nullptr;
    }
}

using Reading = std::map<std::string, std::string>;

// The reference readings of `files`, by path, from one run of the script.
std::map<std::string, Reading> reference_readings(const std::vector<std::pair<TextArtFormat, std::filesystem::path>>& files)
{
    std::string command = "python3 " + qmtest::shell_quote(std::string(QM_SOURCE_DIR) + "/tests/textart/text_art_reference.py");
    for (const auto& [format, path] : files)
        command += std::string(" ") + format_name(format) + " " + qmtest::shell_quote(path.string());
    bool ok = false;
    auto out = qmtest::run_capture(command, &ok);
    std::map<std::string, Reading> readings;
    if (!ok)
        return readings;
    std::istringstream lines(std::string(out.begin(), out.end()));
    std::string line;
    Reading* current = nullptr;
    while (std::getline(lines, line)) {
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = line.substr(space + 1);
        if (key == "file")
            current = &readings[value];
        else if (current)
            (*current)[key] = value;
    }
    return readings;
}

TEST(TextArtCorpus, ScreenFormatsMatchASeparateReadingCellByCell)
{
    if (!qmtest::have_command("python3"))
        GTEST_SKIP() << "python3 is not installed";
    std::vector<std::pair<TextArtFormat, std::filesystem::path>> files;
    for (const auto& path : qmtest::corpus_files("other")) {
        auto format = text_art_format_for(path.filename().string());
        if (format && format_name(*format))
            files.emplace_back(*format, path);
    }
    if (files.empty())
        GTEST_SKIP() << "no corpus";
    EXPECT_GE(files.size(), 60u);
    auto readings = reference_readings(files);
    ASSERT_EQ(readings.size(), files.size());
    for (const auto& [format, path] : files) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<uint8_t> file = qmtest::read_bytes(path);
        TextArtResult r = decode_text_art(format, file);
        ASSERT_TRUE(r.ok()) << text_art_error_text(r.error);
        Reading& ref = readings[path.string()];
        const TextArtScreen& s = r.screen;
        EXPECT_EQ(std::to_string(s.width), ref["width"]);
        EXPECT_EQ(std::to_string(s.height), ref["height"]);
        EXPECT_EQ(s.ice ? "1" : "0", ref["ice"]);
        EXPECT_EQ(s.palette ? hex(*s.palette) : "-", ref["palette"]);
        EXPECT_EQ(s.font ? std::to_string(s.font->height) + " " + std::to_string(s.font->glyph_count) + " " + hex(s.font->glyphs)
                         : "- - -",
                  ref["font"]);
        // Compared row by row so that a failure names the row instead of printing megabytes.
        const std::string cells = hex(s.cells);
        const std::string& want = ref["cells"];
        ASSERT_EQ(cells.size(), want.size());
        const size_t row_chars = static_cast<size_t>(s.width) * 4;
        for (size_t at = 0; row_chars > 0 && at < cells.size(); at += row_chars)
            ASSERT_EQ(cells.compare(at, row_chars, want, at, row_chars), 0) << "row " << at / row_chars;
    }
}

// A PCBoard file read the simple way: @X codes set the attribute, CR LF or a bare LF starts a
// row, every other byte is a cell; the rows are 80 wide and the 80th cell moves to the next.
std::vector<uint8_t> read_pcboard_simply(const std::vector<uint8_t>& file, int& rows)
{
    std::vector<uint8_t> cells(80 * 204 * 2, 0);
    int row = 0, column = 0;
    uint8_t attribute = 0x07;
    rows = 0;
    auto hexval = [](uint8_t b) { return std::isxdigit(b) ? std::stoi(std::string(1, static_cast<char>(b)), nullptr, 16) : -1; };
    for (size_t i = 0; i < file.size() && file[i] != 0x1a; ++i) {
        const uint8_t b = file[i];
        if (b == '@' && i + 3 < file.size() && file[i + 1] == 'X' && hexval(file[i + 2]) >= 0 && hexval(file[i + 3]) >= 0) {
            attribute = static_cast<uint8_t>(hexval(file[i + 2]) << 4 | hexval(file[i + 3]));
            i += 3;
        } else if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
            ++row;
            column = 0;
        } else {
            if (row < 204) {
                cells[(static_cast<size_t>(row) * 80 + static_cast<size_t>(column)) * 2] = b;
                cells[(static_cast<size_t>(row) * 80 + static_cast<size_t>(column)) * 2 + 1] = attribute;
            }
            rows = std::max(rows, row + 1);
            // The 80th character takes the cursor to the next row at once, as DOS does.
            if (++column == 80) {
                column = 0;
                ++row;
            }
        }
    }
    return cells;
}

// The decoded screen holds the simple reading's rows cell for cell; line ends past the last
// character may reach further rows, and those stay empty.
void expect_rows_as_read(const TextArtResult& r, const std::vector<uint8_t>& want, int rows)
{
    ASSERT_GE(r.screen.height, rows);
    EXPECT_TRUE(std::all_of(r.screen.cells.begin() + rows * 160, r.screen.cells.end(), [](uint8_t b) { return b == 0; }));
    for (int row = 0; row < rows; ++row)
        ASSERT_TRUE(std::equal(want.begin() + row * 160, want.begin() + row * 160 + 160,
                               r.screen.cells.begin() + row * 160))
            << "row " << row;
}

TEST(TextArtCorpus, PcboardFilesShowTheColoursTheirCodesName)
{
    int checked = 0;
    for (const auto& path : qmtest::corpus_files("other")) {
        if (text_art_format_for(path.filename().string()) != TextArtFormat::pcboard)
            continue;
        SCOPED_TRACE(path.filename().string());
        auto file = qmtest::read_bytes(path);
        // Only files of text and colour codes: the simple reading knows no other controls.
        if (std::any_of(file.begin(), file.end(), [](uint8_t b) { return b < 32 && b != '\r' && b != '\n' && b != 0x1a; }))
            continue;
        TextArtResult r = decode_text_art(TextArtFormat::pcboard, file);
        ASSERT_TRUE(r.ok());
        int rows = 0;
        auto want = read_pcboard_simply(file, rows);
        expect_rows_as_read(r, want, rows);
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "no corpus";
    EXPECT_GE(checked, 4);
}

// An Avatar file read the simple way: ^L clears 25 rows in cyan and homes the cursor, ^Y
// repeats, ^V^A sets the colour (never blinking), ^V^H moves, CR LF or a bare LF starts a row.
std::vector<uint8_t> read_avatar_simply(const std::vector<uint8_t>& file, int& rows)
{
    std::vector<uint8_t> cells(80 * 204 * 2, 0);
    int row = 0, column = 0;
    uint8_t attribute = 0x07;
    rows = 0;
    auto put = [&](uint8_t b) {
        cells[(static_cast<size_t>(row) * 80 + static_cast<size_t>(column)) * 2] = b;
        cells[(static_cast<size_t>(row) * 80 + static_cast<size_t>(column)) * 2 + 1] = attribute;
        rows = std::max(rows, row + 1);
        if (++column == 80) {
            column = 0;
            ++row;
        }
    };
    for (size_t i = 0; i < file.size() && file[i] != 0x1a; ++i) {
        const uint8_t b = file[i];
        if (b == 0x0c) {
            attribute = 0x03;
            for (size_t c = 0; c < 80 * 25; ++c) {
                cells[c * 2] = ' ';
                cells[c * 2 + 1] = attribute;
            }
            row = column = 0;
        } else if (b == 0x19 && i + 2 < file.size()) {
            for (int n = 0; n < file[i + 2]; ++n)
                put(file[i + 1]);
            i += 2;
        } else if (b == 0x16 && i + 2 < file.size() && file[i + 1] == 1) {
            attribute = file[i + 2] & 0x7f;
            i += 2;
        } else if (b == 0x16 && i + 3 < file.size() && file[i + 1] == 8) {
            row = file[i + 2] - 1;
            column = file[i + 3] - 1;
            i += 3;
        } else if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
            ++row;
            column = 0;
        } else {
            put(b);
        }
    }
    return cells;
}

TEST(TextArtCorpus, AvatarFilesShowTheirRepeatsAndColours)
{
    int checked = 0;
    for (const auto& path : qmtest::corpus_files("other")) {
        if (text_art_format_for(path.filename().string()) != TextArtFormat::avatar)
            continue;
        SCOPED_TRACE(path.filename().string());
        auto file = qmtest::read_bytes(path);
        // Only files of the commands the simple reading knows (^L, ^Y, ^V^A, ^V^H), no ANSI.
        bool simple = std::find(file.begin(), file.end(), 0x1b) == file.end();
        for (size_t i = 0; i + 1 < file.size(); ++i)
            simple = simple && (file[i] != 0x16 || file[i + 1] == 1 || file[i + 1] == 8);
        if (!simple)
            continue;
        TextArtResult r = decode_text_art(TextArtFormat::avatar, file);
        ASSERT_TRUE(r.ok());
        int rows = 0;
        auto want = read_avatar_simply(file, rows);
        expect_rows_as_read(r, want, rows);
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "no corpus";
    EXPECT_GE(checked, 2);
}

}  // namespace
}  // namespace qm
