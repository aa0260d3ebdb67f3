// The text viewer's byte-level parts: the chunk reader over whole files, the 204-row limit,
// the status bar and the room made for it, and the browsing motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/chunk_by_chunk.h"
#include "support/corpus.h"
#include "support/files.h"
#include "textview/ansi.h"
#include "textview/text_file.h"
#include "textview/text_view.h"

using namespace qm;

namespace {

// A file handed out a few bytes at a time, so chunks and line ends straddle buffer refills.
TextFile file_of(const std::string& bytes, size_t step = 7)
{
    return TextFile([bytes, step, pos = size_t{0}](std::span<uint8_t> buffer) mutable {
        const size_t n = std::min({step, buffer.size(), bytes.size() - pos});
        std::copy_n(bytes.begin() + static_cast<long>(pos), n, buffer.begin());
        pos += n;
        return n;
    });
}

std::vector<std::string> chunks_of(const std::string& bytes)
{
    TextFile file = file_of(bytes);
    std::vector<std::string> chunks;
    std::array<uint8_t, TEXT_VIEW_CHUNK_BYTES> chunk;
    while (!file.eof()) {
        const size_t n = read_text_chunk(file, chunk);
        chunks.emplace_back(chunk.begin(), chunk.begin() + static_cast<long>(n));
        if (file.next_is_cr()) {
            file.skip_line_end();
            chunks.emplace_back("<EOL>");
        }
    }
    return chunks;
}

constexpr size_t GUARD_BYTES = 256;

struct Screen {
    std::vector<uint8_t> memory = std::vector<uint8_t>(ANSI_SCREEN_BYTES + GUARD_BYTES, 0x5a);
    AnsiState ansi;

    Screen()
    {
        std::fill_n(memory.begin(), ANSI_SCREEN_BYTES, 0);
        ansi.screen = std::span<uint8_t>(memory.data(), ANSI_SCREEN_BYTES);
    }
    void render(const std::string& bytes)
    {
        TextFile file = file_of(bytes, 100);
        render_text_file(ansi, file);
    }
    std::string row_text(int row, int columns = 80) const
    {
        std::string text;
        for (int c = 0; c < columns; ++c)
            text += static_cast<char>(memory[(row - 1) * 160 + c * 2]);
        return text;
    }
    uint8_t attr(int column, int row) const { return memory[((row - 1) * 80 + column - 1) * 2 + 1]; }
    std::string all_text() const
    {
        std::string text;
        for (size_t i = 0; i < ANSI_SCREEN_BYTES; i += 2)
            text += static_cast<char>(memory[i]);
        return text;
    }
    bool guard_intact() const
    {
        return std::all_of(memory.begin() + ANSI_SCREEN_BYTES, memory.end(),
                           [](uint8_t b) { return b == 0x5a; });
    }
};

std::string lines(int count, const std::string& line, const std::string& end = "\r\n")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + end;
    return text;
}

}  // namespace

TEST(TextChunkReader, BreakRules)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"after a blank", "AB CD", {"AB ", "CD"}},
        {"after an m", "\x1b[1mX\x1b[0m", {"\x1b[1m", "X\x1b[0m"}},
        {"before CR, which is skipped", "ab\r\ncd\r\n", {"ab", "<EOL>", "cd", "<EOL>"}},
        {"CR without LF", "ab\rcd", {"ab", "<EOL>", "cd"}},
        {"blank then CR", "a \r\nb", {"a ", "<EOL>", "b"}},
        {"empty first line reaches the emulator", "\r\nx", {"\r\nx"}},
        {"bare LF stays in the chunk", "ab\ncd\nef", {"ab\ncd\nef"}},
        {"form feeds dropped", "a\fb\f\r\n", {"ab", "<EOL>"}},
        {"a lone form feed is an empty chunk", "\f", {""}},
        {"Ctrl-Z ends the file", "ab\x1aSAUCE00 title", {"ab"}},
        {"Ctrl-Z first", "\x1a" "abc", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chunks_of(c.bytes), c.want);
    }
}

TEST(TextChunkReader, LongLineKeepsItsFirst255Bytes)
{
    std::string line;
    for (int i = 0; i < 300; ++i)
        line += static_cast<char>('A' + i % 26);
    const auto chunks = chunks_of(line + "\r\nnext");
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0], line.substr(0, 255));
    EXPECT_EQ(chunks[2], "next");
}

TEST(TextRender, WholeFileFixtures)
{
    const std::string line300 = [] {
        std::string s;
        for (int i = 0; i < 300; ++i)
            s += static_cast<char>('A' + i % 26 == 'M' ? '#' : 'A' + i % 26);
        return s;
    }();
    struct Case {
        const char* file;
        std::vector<std::string> rows;  // the start of rows 1, 2, ...
        int max_row;
    };
    const std::vector<Case> cases = {
        {"bare_lf.ans", {"one", std::string(3, '\0') + "two", std::string(6, '\0') + "three"}, 4},
        {"ctrl_z_then_sauce.ans", {"Hi there", std::string(8, '\0')}, 1},
        {"line_of_300_bytes.ans",
         {line300.substr(0, 80), line300.substr(80, 80), line300.substr(160, 80),
          line300.substr(240, 15) + std::string(1, '\0'), "next"},
         5},
        {"form_feeds.ans", {"page one", "page two"}, 2},
        {"empty_first_line.ans", {std::string(6, '\0'), "second", "third"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = qmtest::read_text(std::filesystem::path(QM_FIXTURES_DIR) / "ans" / c.file);
        ASSERT_FALSE(bytes.empty());
        Screen s;
        s.render(bytes);
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(s.row_text(static_cast<int>(r) + 1, static_cast<int>(c.rows[r].size())), c.rows[r])
                << "row " << r + 1;
        EXPECT_EQ(s.ansi.max_row, c.max_row);
        EXPECT_EQ(s.all_text().find("SAUCE"), std::string::npos);
    }
}

TEST(TextRender, SamplesFitTheirSauceRows)
{
    struct Case {
        const char* file;
        int rows;
    };
    for (Case c : {Case{"QMTITLE.ANS", 25}, Case{"NIGHTSEA.ANS", 132}}) {
        SCOPED_TRACE(c.file);
        const std::string bytes = qmtest::read_text(std::filesystem::path(QM_SOURCE_DIR) / "samples" / c.file);
        ASSERT_FALSE(bytes.empty());
        Screen s;
        s.render(bytes);
        EXPECT_EQ(s.ansi.max_row, c.rows);
        // The SAUCE record's own row count agrees with the picture.
        ASSERT_GE(bytes.size(), 128u);
        const std::string sauce = bytes.substr(bytes.size() - 128);
        EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
        EXPECT_EQ(static_cast<uint8_t>(sauce[98]) | (static_cast<uint8_t>(sauce[99]) << 8), c.rows);
    }
}

TEST(TextRender, CrLineEndsMoveTheRowAndKeepTheAttribute)
{
    // The skipped CR never reaches the emulator, so the blue background goes on.
    Screen s;
    s.ansi.attribute = 0x4f;
    s.ansi.max_row = 99;
    s.render("\x1b[44mab\r\ncd\r\n\r\nx");
    EXPECT_EQ(s.row_text(1, 2), "ab");
    EXPECT_EQ(s.row_text(2, 2), "cd");
    EXPECT_EQ(s.attr(1, 2), 0x17);
    EXPECT_EQ(s.row_text(3, 1), std::string(1, '\0'));
    // The empty line's CR and LF go to the emulator inside a chunk, and its CR clears the
    // background.
    EXPECT_EQ(s.row_text(4, 1), "x");
    EXPECT_EQ(s.attr(1, 4), 0x07);
    EXPECT_EQ(s.ansi.max_row, 4);
    EXPECT_EQ(s.ansi.row, 4);
}

TEST(TextRender, BareLineFeedsStepDownWithoutReturning)
{
    Screen s;
    s.render("ab\ncd\nef");
    EXPECT_EQ(s.row_text(1, 2), "ab");
    EXPECT_EQ(s.row_text(2, 4), std::string("\0\0cd", 4));
    EXPECT_EQ(s.row_text(3, 6), std::string("\0\0\0\0ef", 6));
    EXPECT_EQ(s.ansi.max_row, 3);
}

TEST(TextRender, SauceBehindCtrlZIsNeverShown)
{
    Screen s;
    s.render("hi\r\n\x1aSAUCE00Title");
    EXPECT_EQ(s.row_text(1, 3), std::string("hi\0", 3));
    EXPECT_EQ(s.ansi.max_row, 1);
    EXPECT_EQ(s.all_text().find("SAUCE"), std::string::npos);
}

TEST(TextRender, EmptyFileAndCtrlZFirstRenderNothing)
{
    for (const std::string& bytes : {std::string(), std::string("\x1a" "abc")}) {
        Screen s;
        s.render(bytes);
        EXPECT_EQ(s.ansi.max_row, 0);
        EXPECT_TRUE(std::all_of(s.memory.begin(), s.memory.begin() + ANSI_SCREEN_BYTES,
                                [](uint8_t b) { return b == 0; }));
    }
}

TEST(TextRender, StateOtherThanCursorAttributeAndMaxRowCarriesOver)
{
    // A file ending inside a sequence leaves the next one starting inside it.
    Screen s;
    s.render("\x1b[");
    EXPECT_EQ(s.ansi.parse_state, ANSI_IN_SEQUENCE);
    s.render("5CX");
    EXPECT_EQ(s.row_text(1, 6), std::string("\0\0\0\0\0X", 6));
}

TEST(TextRender, StopsAtTheFirstChunkBoundaryAtRow204)
{
    Screen s;
    s.render(lines(300, "x"));
    EXPECT_EQ(s.ansi.max_row, 204);
    EXPECT_EQ(s.row_text(204, 1), "x");
    EXPECT_TRUE(s.guard_intact());

    // Lines that end in a blank make several chunks a line; the limit still holds.
    Screen blanks;
    blanks.render(lines(300, "a b c "));
    EXPECT_EQ(blanks.ansi.max_row, 204);
}

TEST(TextRender, LongLastChunkCarriesMaxRowPastTheScreenWithoutWritingPastIt)
{
    // 200 lines, then one chunk of bare line feeds and characters: only its first 255 bytes
    // reach the emulator, 128 y's on 127 line feeds, and the 80th y wraps to one more row.
    Screen s;
    s.render(lines(200, "x") + lines(400, "y", "\n"));
    EXPECT_EQ(s.ansi.max_row, 200 + 1 + 127 + 1);
    EXPECT_TRUE(s.guard_intact());
}

TEST(TextRender, EveryCorpusFileStaysInsideTheScreen)
{
    const std::vector<std::filesystem::path> corpus = qmtest::corpus_files("ans");
    if (corpus.empty())
        GTEST_SKIP() << "no ANSI corpus at " << qmtest::corpus_dir();
    int files = 0;
    for (const auto& path : corpus) {
        SCOPED_TRACE(path.string());
        const std::string bytes = qmtest::read_text(path);
        // As the viewer renders it...
        Screen viewer;
        viewer.render(bytes);
        EXPECT_TRUE(viewer.guard_intact());
        EXPECT_LE(viewer.ansi.max_row, 204 + 255);
        // ...and every byte, SAUCE and all, with no row limit.
        Screen raw;
        ansi_write(raw.ansi, bytes);
        EXPECT_TRUE(raw.guard_intact());
        ++files;
    }
    EXPECT_GT(files, 0);
}

namespace {

// Differences between the two readings of `bytes`, as text for the failure message.
std::string reading_differences(const std::string& bytes, size_t step, int max_rows, uint16_t screen_rows)
{
    Screen fast, slow;
    fast.ansi.screen_rows = slow.ansi.screen_rows = screen_rows;
    TextFile fast_file = file_of(bytes, step), slow_file = file_of(bytes, step);
    render_text_file(fast.ansi, fast_file, max_rows);
    qmtest::render_chunk_by_chunk(slow.ansi, slow_file, max_rows);
    std::string diff = qmtest::ansi_state_differences(fast.ansi, slow.ansi);
    if (fast.memory != slow.memory)
        diff += "screen; ";
    return diff;
}

}  // namespace

TEST(TextRender, OnePassReadingMatchesChunkByChunkOnTheCorpus)
{
    const std::vector<std::filesystem::path> corpus = qmtest::corpus_files("ans");
    if (corpus.empty())
        GTEST_SKIP() << "no ANSI corpus at " << qmtest::corpus_dir();
    for (const auto& path : corpus) {
        const std::string bytes = qmtest::read_text(path);
        // Whole buffers, and a few bytes at a time so that sequences and line ends straddle
        // refills; the 204-row limit, an early one, and modern mode's tall one.
        for (const size_t step : {size_t{4096}, size_t{5}})
            for (const int max_rows : {TEXT_VIEW_MAX_ROWS, 30, TALL_VIEW_MAX_ROWS})
                EXPECT_EQ(reading_differences(bytes, step, max_rows, max_rows == TALL_VIEW_MAX_ROWS ? 50 : 25), "")
                    << path << " step " << step << " max rows " << max_rows;
    }
}

TEST(TextRender, OnePassReadingMatchesChunkByChunkOnRandomBytes)
{
    // Bytes that matter to the reader and the emulator, and long numbers that saturate.
    const std::string alphabet = "\x1b[;0123456789mHfABCDJKsu?t \r\n\t\x07\x08\x0b\x0c\x1axy\xdb";
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int t = 0; t < 4000; ++t) {
        std::string bytes(next() % 400, 'x');
        for (size_t i = 0, n = next() % 700; i < n; ++i) {
            const uint32_t r = next();
            if (r % 17 == 0) {
                // A sequence of 0 to 3 fields, each empty, small (colours, 7 for reverse) or
                // large, with or without a trailing ';'.
                std::string sequence = "\x1b[";
                for (uint32_t f = 0, fields = next() % 4; f < fields; ++f) {
                    if (f > 0)
                        sequence += ';';
                    const uint32_t kind = next() % 4;
                    if (kind == 1)
                        sequence += std::to_string(next() % 50);
                    else if (kind == 2)
                        sequence += std::to_string(next() % 100000);
                    else if (kind == 3)
                        sequence += "7";
                }
                if (next() % 4 == 0)
                    sequence += ';';
                bytes += sequence + "mmmHCA"[next() % 6];
            } else
                bytes += r % 5 == 0 ? static_cast<char>(next()) : alphabet[r % alphabet.size()];
        }
        const int max_rows = std::array{TEXT_VIEW_MAX_ROWS, 3, 26, TALL_VIEW_MAX_ROWS}[next() % 4];
        // Whole buffers (where sequences are read at once) or a few bytes at a time.
        const size_t step = next() % 2 ? 4096 : 1 + next() % 9;
        ASSERT_EQ(reading_differences(bytes, step, max_rows, 25), "") << "case " << t;
    }
}

TEST(ScrollPercent, RoundsHalvesUpAndStopsAt100)
{
    struct Case {
        int32_t position, range;
        int want;
    };
    for (Case c : {Case{0, 10, 0}, Case{10, 10, 100}, Case{1, 3, 33}, Case{2, 3, 67},
                   Case{1, 8, 13}, Case{3, 8, 38}, Case{11, 10, 100}, Case{1, 1000, 0},
                   Case{2864, 2864, 100}, Case{1432, 2864, 50}}) {
        SCOPED_TRACE(testing::Message() << c.position << "/" << c.range);
        EXPECT_EQ(scroll_percent(c.position, c.range), c.want);
    }
}

TEST(StatusBar, GaugeMarkAndPercentage)
{
    struct Case {
        int percent;
        int mark_column;
        std::string digits;  // columns 76 to 78
    };
    for (Case c : {Case{0, 23, "0  "}, Case{37, 41, "37 "}, Case{100, 73, "100"}}) {
        SCOPED_TRACE(c.percent);
        Screen s;
        draw_status_bar(s.ansi.screen, 37);  // a previous frame's figures must not show
        draw_status_bar(s.ansi.screen, c.percent);
        std::string want(STATUS_TEMPLATE);
        want[c.mark_column - 1] = static_cast<char>(0xfe);
        want.replace(75, 3, c.digits);
        EXPECT_EQ(s.row_text(1), want);
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(s.attr(column, 1), 0x6f);
        EXPECT_EQ(s.row_text(2, 1), std::string(1, '\0'));
    }
}

TEST(StatusBar, MakingRoomMovesThePictureDownOnlyWhenRowOneIsUsed)
{
    Screen s;
    for (size_t i = 0; i < ANSI_SCREEN_BYTES; ++i)
        s.memory[i] = static_cast<uint8_t>(i / 160 + 1);  // each row holds its number
    make_room_for_status_bar(s.ansi.screen);
    EXPECT_EQ(s.memory[0], 0);
    EXPECT_EQ(s.memory[159], 0);
    EXPECT_EQ(s.memory[160], 1);
    EXPECT_EQ(s.memory[203 * 160 + 159], 203);  // row 204 now holds row 203; 204 is gone
    EXPECT_EQ(s.memory[204 * 160], 205);        // the 128 bytes after row 204 stay
    EXPECT_EQ(s.memory[ANSI_SCREEN_BYTES - 1], 205);
    EXPECT_TRUE(s.guard_intact());

    Screen empty_first;
    empty_first.memory[160] = 'x';
    make_room_for_status_bar(empty_first.ansi.screen);
    EXPECT_EQ(empty_first.memory[160], 'x');
    EXPECT_EQ(empty_first.memory[320], 0);
}

namespace {
constexpr uint8_t SCAN_HOME = 0x47, SCAN_UP = 0x48, SCAN_PGUP = 0x49, SCAN_END = 0x4f,
                  SCAN_DOWN = 0x50, SCAN_PGDN = 0x51;

ScrollMotion motion_at(int32_t position, int speed = 0, int frame_count = 0)
{
    ScrollMotion m;
    m.position = position;
    m.speed = static_cast<int8_t>(speed);
    m.frame_count = static_cast<uint8_t>(frame_count);
    return m;
}
}  // namespace

TEST(BrowseStep, KeysChangeTheSpeed)
{
    struct Case {
        const char* name;
        int32_t position;
        int speed;
        uint8_t key, extended_key;
        int32_t end;
        int want_speed;
        int32_t want_position;
    };
    const std::vector<Case> cases = {
        {"no key coasts", 100, 4, 0, 0, 1000, 4, 104},
        {"down", 100, 0, 0, SCAN_DOWN, 1000, 3, 103},
        {"up", 100, 0, 0, SCAN_UP, 1000, -3, 97},
        {"enter stops", 100, 9, 13, 0, 1000, 0, 100},
        {"space stops", 100, -9, 32, 0, 1000, 0, 100},
        {"page up above 160", 161, 0, 0, SCAN_PGUP, 1000, -16, 145},
        {"page up at 160", 160, 0, 0, SCAN_PGUP, 1000, -6, 154},
        {"page down far from end", 0, 0, 0, SCAN_PGDN, 81, 16, 16},
        {"page down near end", 0, 0, 0, SCAN_PGDN, 80, 6, 6},
        {"page down, 26 rows", 0, 0, 0, SCAN_PGDN, 16, 6, 6},
        {"home", 500, 10, 0, SCAN_HOME, 1000, 0, 0},
        {"end", 500, -10, 0, SCAN_END, 1000, 0, 1000},
        {"speed stays in 8 bits down", 100, 120, 0, SCAN_PGDN, 100000, 127, 227},
        {"speed stays in 8 bits up", 50000, -120, 0, SCAN_PGUP, 100000, -128, 49872},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollMotion m = motion_at(c.position, c.speed);
        browse_step(m, c.key, c.extended_key, c.end);
        EXPECT_EQ(m.position, c.want_position);
        EXPECT_EQ(m.speed, c.want_speed);
        EXPECT_EQ(m.frame_count, 1);
    }
}

TEST(BrowseStep, PageDownNear26RowEndBouncesBack)
{
    // 26 rows: the end is 16; +6 carries the position to 6, then on to the end and back.
    ScrollMotion m = motion_at(0);
    browse_step(m, 0, SCAN_PGDN, 16);
    EXPECT_EQ(m.speed, 6);
    browse_step(m, 0, 0, 16);
    browse_step(m, 0, 0, 16);  // friction on the third frame: 5, and the end bounces it
    EXPECT_EQ(m.position, 16);
    EXPECT_EQ(m.speed, -2);
}

TEST(BrowseStep, FrictionStopsASpeedOf16After48Frames)
{
    ScrollMotion m = motion_at(0, 16);
    int frames = 0;
    while (m.speed != 0) {
        browse_step(m, 0, 0, 100000);
        ++frames;
    }
    EXPECT_EQ(frames, 48);
    EXPECT_EQ(m.frame_count, 0);
    EXPECT_EQ(m.position, 3 * (16 + 15 + 14 + 13 + 12 + 11 + 10 + 9 + 8 + 7 + 6 + 5 + 4 + 3 + 2 + 1));
}

TEST(BrowseStep, BounceHalvesTheSpeedTowardZero)
{
    struct Case {
        int32_t position;
        int speed, frame_count;
        int want_speed;
        int32_t want_position;
    };
    // End 1000. Speeds after friction: 5 comes back as -2, 1 stops, -7 (-6 after friction) as 3.
    for (Case c : {Case{999, 5, 0, -2, 1000}, Case{1000, 1, 0, 0, 1000},
                   Case{2, -7, 2, 3, 0}, Case{0, -1, 0, 0, 0}, Case{990, 127, 0, -63, 1000}}) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.speed);
        ScrollMotion m = motion_at(c.position, c.speed, c.frame_count);
        browse_step(m, 0, 0, 1000);
        EXPECT_EQ(m.position, c.want_position);
        EXPECT_EQ(m.speed, c.want_speed);
    }
}
