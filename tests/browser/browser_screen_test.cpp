// The browser screen: the frame's fixed places, the list window, its markers and scroll bar,
// the path and mask fields and the selection line, cell by cell.
#include <gtest/gtest.h>

#include "browser/browser_machine.h"
#include "browser/browser_screen.h"
#include "data/browser_frame.h"
#include "support/headless_run.h"

namespace {

using qmtest::BrowserMachine;
using qmtest::TempDir;

class BrowserScreen : public ::testing::Test {
protected:
    BrowserScreen() : m(dir.path()) {}

    // Entries named F1.TXT, F2.TXT... with titles and authors that tell them apart.
    void fill(int count, uint8_t attributes = 0x20)
    {
        qm::BrowserState& b = m.program.browser;
        for (int i = 1; i <= count; ++i) {
            (*b.file_list)[i].name.assign("F" + std::to_string(i) + ".TXT");
            (*b.file_list)[i].attributes = attributes;
            (*b.info_list)[i].title.assign("Title of entry number " + std::to_string(i));
            (*b.info_list)[i].author.assign("Author " + std::to_string(i));
        }
        b.entry_count = static_cast<uint16_t>(count);
        b.current_path = "C:\\ART\\";
        b.file_mask = "*.*";
    }

    void draw(uint16_t top, uint16_t selection)
    {
        m.program.browser.window_top = top;
        m.program.browser.selection = selection;
        qm::draw_browser_frame(m.program);
        qm::draw_file_list(m.program);
    }

    uint8_t frame_char(int column, int row) const
    {
        return data::BROWSER_FRAME[((row - 1) * 80 + column - 1) * 2];
    }
    uint8_t frame_attr(int column, int row) const
    {
        return data::BROWSER_FRAME[((row - 1) * 80 + column - 1) * 2 + 1];
    }

    void expect_run(int column, int row, int length, std::string_view text, uint8_t attr)
    {
        SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
        EXPECT_EQ(m.text(column, row, length), text);
        for (int k = 0; k < length; ++k)
            EXPECT_EQ(m.attr(column + k, row), attr) << "column " << column + k;
    }

    TempDir dir;
    BrowserMachine m;
};

TEST_F(BrowserScreen, FrameKeepsTheLabelsFieldsAndHelpBarInPlace)
{
    m.program.console.current_attr = 0x4f;
    m.program.console.write_at(std::string(80, 'x'), 1, 25);
    qm::draw_browser_frame(m.program);

    expect_run(2, 11, 10, "Current : ", 0x0e);
    expect_run(12, 11, 19, std::string(19, ' '), 0x0f);
    expect_run(35, 11, 1, "<", 0x06);
    expect_run(36, 11, 12, "quendalmorix", 0x0c);
    expect_run(48, 11, 1, ">", 0x06);
    expect_run(55, 11, 12, "File mask : ", 0x0e);
    expect_run(67, 11, 6, std::string(6, ' '), 0x0f);
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(m.ch(column, 12), 0xdc) << column;

    const std::string help = "m - change mask \xb3 enter - view file \xb3 esc - exit";
    EXPECT_EQ(m.text(13, 24, 48), help);
    for (int k = 0; k < 48; ++k) {
        const uint8_t want = help[k] == '-' ? 0x6e : help[k] == '\xb3' ? 0x60 : 0x6f;
        EXPECT_EQ(m.attr(13 + k, 24), want) << "column " << 13 + k;
    }
    EXPECT_EQ(m.ch(73, 13), 0x1e);
    EXPECT_EQ(m.ch(73, 14), 0xb2);
    for (int row = 15; row <= 22; ++row)
        EXPECT_EQ(m.ch(73, row), 0xb1);
    EXPECT_EQ(m.ch(73, 23), 0x1f);
    for (int row = 13; row <= 23; ++row) {
        EXPECT_EQ(m.text(7, row, 14), std::string(14, ' '));
        EXPECT_EQ(m.text(30, row, 16), std::string(16, ' '));
        EXPECT_EQ(m.text(54, row, 18), std::string(18, ' '));
    }
    expect_run(1, 25, 80, std::string(80, 'x'), 0x4f);  // row 25 is not the frame's
}

TEST_F(BrowserScreen, ShortListBlanksTheRowsBelowAndKeepsThePillars)
{
    fill(5);
    draw(1, 1);
    for (int row = 13; row <= 17; ++row) {
        const int i = row - 12;
        EXPECT_EQ(m.text(7, row, 14), " " + qm::pad_left("F" + std::to_string(i) + ".TXT", 12) + " ");
        expect_run(30, row, 16, qm::pad_right("Author " + std::to_string(i), 16), 0x06);
        expect_run(54, row, 18, "Title of entry num", 0x06);
    }
    for (int row = 18; row <= 23; ++row) {
        expect_run(7, row, 14, std::string(14, ' '), 0x07);
        expect_run(30, row, 16, std::string(16, ' '), 0x07);
        expect_run(54, row, 18, std::string(18, ' '), 0x07);
    }
    for (int row = 13; row <= 23; ++row) {
        for (int column : {21, 25, 29, 46, 50, 53, 72}) {
            EXPECT_EQ(m.ch(column, row), frame_char(column, row)) << column << "," << row;
            EXPECT_EQ(m.attr(column, row), frame_attr(column, row)) << column << "," << row;
        }
    }
    EXPECT_EQ(m.attr(73, 13), 0x06);
    EXPECT_EQ(m.attr(73, 23), 0x06);
    for (int row = 14; row <= 22; ++row) {
        EXPECT_EQ(m.ch(73, row), 0xb2);
        EXPECT_EQ(m.attr(73, row), 0x0f);
    }
    EXPECT_EQ(m.program.console.current_attr, 0x07);
}

TEST_F(BrowserScreen, MarkersAndThumbFollowTheWindow)
{
    struct Case {
        int count;
        uint16_t top;
        uint8_t up, down;
        int thumb_row, thumb_cells;
    };
    const Case cases[] = {
        {12, 1, 0x06, 0x0e, 14, 9},   {12, 2, 0x0e, 0x06, 15, 8},   {20, 1, 0x06, 0x0e, 14, 5},
        {100, 90, 0x0e, 0x06, 22, 1}, {1149, 1, 0x06, 0x0e, 14, 1}, {1149, 1139, 0x0e, 0x06, 22, 1},
        {11, 1, 0x06, 0x06, 14, 9},   {0, 1, 0x06, 0x06, 14, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " entries, top " << c.top);
        fill(c.count);
        draw(c.top, c.top);
        EXPECT_EQ(m.attr(73, 13), c.up);
        EXPECT_EQ(m.attr(73, 23), c.down);
        for (int row = 14; row <= 22; ++row) {
            const bool thumb = row >= c.thumb_row && row < c.thumb_row + c.thumb_cells;
            EXPECT_EQ(m.ch(73, row), thumb ? 0xb2 : 0xb1) << row;
            EXPECT_EQ(m.attr(73, row), thumb ? 0x0f : 0x0e) << row;
        }
    }
}

TEST_F(BrowserScreen, NameColoursByAttributeAndSelection)
{
    struct Case {
        uint8_t attributes, plain, selected;
    };
    const Case cases[] = {{0x26, 0x04, 0x64}, {0x04, 0x04, 0x64}, {0x12, 0x08, 0x68},
                          {0x22, 0x08, 0x68}, {0x10, 0x0f, 0x6f}, {0x30, 0x0f, 0x6f},
                          {0x20, 0x07, 0x67}, {0x01, 0x07, 0x67}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attributes));
        fill(2, c.attributes);
        draw(1, 2);
        expect_run(7, 13, 14, " " + qm::pad_left("F1.TXT", 12) + " ", c.plain);
        expect_run(7, 14, 14, " " + qm::pad_left("F2.TXT", 12) + " ", c.selected);
        EXPECT_EQ(m.attr(30, 14), 0x06);  // author and title stay brown on the selected row
        EXPECT_EQ(m.attr(54, 14), 0x06);
    }
}

TEST_F(BrowserScreen, SelectedParentIsABarWithTheDotsAtTheRight)
{
    fill(3);
    (*m.program.browser.file_list)[1].name.assign("..");
    (*m.program.browser.file_list)[1].attributes = 0x10;
    draw(1, 1);
    expect_run(7, 13, 14, std::string(11, ' ') + ".. ", 0x6f);
    EXPECT_EQ(m.ch(18, 13), '.');
    EXPECT_EQ(m.ch(19, 13), '.');
}

TEST_F(BrowserScreen, SelectionLineLeavesItsGapsAlone)
{
    fill(3);
    qm::InfoEntry& info = (*m.program.browser.info_list)[2];
    info.title.assign("A title that fills thirty-five ch");  // 33 characters
    info.author.assign("Twenty character aut");
    m.program.console.current_attr = 0x4f;
    m.program.console.write_at(std::string(86, 'x'), 1, 25);
    draw(1, 2);
    expect_run(1, 25, 12, qm::pad_left("F2.TXT", 12), 0x06);
    expect_run(13, 25, 1, "x", 0x4f);
    expect_run(14, 25, 4, "By: ", 0x0e);
    expect_run(18, 25, 20, "Twenty character aut", 0x06);
    expect_run(38, 25, 7, "xxxxxxx", 0x4f);
    expect_run(45, 25, 7, "Title: ", 0x0e);
    expect_run(52, 25, 29, "A title that fills thirty-fiv", 0x06);
    // The title's last six cells would be row 26: nothing is written past the screen.
    expect_run(1, 26, 6, "xxxxxx", 0x4f);
}

TEST_F(BrowserScreen, PathAndMaskFields)
{
    struct Case {
        std::string path, shown, tail;
    };
    const Case cases[] = {{"C:\\ART\\PACK\\DIR12\\", "C:\\ART\\PACK\\DIR12\\ ", "   "},
                          {"C:\\ART\\PACK\\DIR123\\", "C:\\ART\\PACK\\DIR123\\", "   "},
                          {"C:\\ART\\PACK\\DIR1234\\", "C:\\ART\\PACK\\DIR1234", "..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        fill(1);
        m.program.browser.current_path = c.path;
        draw(1, 1);
        expect_run(12, 11, 19, c.shown, 0x06);
        expect_run(31, 11, 3, c.tail, 0x06);
    }
    m.program.browser.file_mask = "VERY*LONG.MASK?X";  // 16 characters: two spill onto row 12
    draw(1, 1);
    expect_run(67, 11, 14, "VERY*LONG.MASK", 0x06);
    expect_run(1, 12, 2, "?X", 0x06);
}

TEST_F(BrowserScreen, ScrollBarThumbStaysOnTheTrack)
{
    qm::draw_browser_frame(m.program);
    qm::draw_scroll_bar(m.program, 8, 5);
    EXPECT_EQ(m.ch(73, 21), 0xb1);
    EXPECT_EQ(m.ch(73, 22), 0xb2);
    EXPECT_EQ(m.ch(73, 23), 0x1f);
    qm::draw_scroll_bar(m.program, 12, 5);
    for (int row = 14; row <= 22; ++row)
        EXPECT_EQ(m.ch(73, row), 0xb1);
    EXPECT_EQ(m.ch(73, 23), 0x1f);
}

// The whole program in both modes: the browser differs in the mark beside the product name and
// in no other cell.
TEST(BrowserScreenModes, ModernModeMarksTheFrameBesideTheProductNameOnly)
{
    TempDir dir;
    auto screen = [&dir](bool modern) {
        auto run = qmtest::run_headless(
            {.params = {"/NOMUSIC"}, .script = "idle\n", .dir = dir.path(), .modern = modern});
        std::vector<uint8_t> cells(run.machine->vga().text.begin(), run.machine->vga().text.begin() + 4000);
        return cells;
    };
    const auto original = screen(false);
    const auto modern = screen(true);
    constexpr size_t MARK = ((11 - 1) * 80 + 50 - 1) * 2;
    EXPECT_EQ(original[MARK], data::BROWSER_FRAME[MARK]);
    EXPECT_EQ(modern[MARK], '+');
    EXPECT_EQ(modern[MARK + 1], 0x0a);
    for (size_t i = 0; i < original.size(); ++i) {
        if (i != MARK && i != MARK + 1) {
            ASSERT_EQ(modern[i], original[i]) << "offset " << i;
        }
    }
}

}  // namespace
