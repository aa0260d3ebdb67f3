// The directory scan: which entries are listed and in which order, the SAUCE probe and its
// cache, the full list and the unreadable directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "browser/browser_machine.h"
#include "browser/scan_directory.h"
#include "support/headless_run.h"

namespace {

using qmtest::BrowserMachine;
using qmtest::sauce_record;
using qmtest::TempDir;

std::span<const uint8_t> bytes(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(SauceProbe, TakesTheFieldsWholeAndTheIdentifierExactly)
{
    std::string title = "Padded Title";                   // 12 characters, 23 blanks follow
    std::string author = std::string("Ann\0\0Lee", 8);     // zero bytes inside the field
    auto record = sauce_record(title, author);
    auto sauce = qm::probe_sauce(bytes(record));
    ASSERT_TRUE(sauce);
    EXPECT_EQ(sauce->title, title + std::string(23, ' '));
    EXPECT_EQ(sauce->author, author + std::string(12, ' '));

    for (const char* id : {"sauce", "SAUCe", "XSAUC"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(qm::probe_sauce(bytes(sauce_record("T", "A", id))));
    }
    EXPECT_FALSE(qm::probe_sauce(bytes(record.substr(0, 127))));
}

TEST(FileExtension, UpperCasesTheTextAfterTheLastDot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"PICTURE.ANS", "ANS"}, {"A.ZIP", "ZIP"}, {"x.gif", "GIF"}, {"README", ""},
        {"NAME.", ""},          {"A.B.PCX", "PCX"}, {"..", ""},      {"r.R1p", "R1P"}};
    for (auto [name, ext] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(qm::file_extension(name), ext);
    }
}

TEST(ScanDirectory, ListsDirectoriesFirstThenMatchingFiles)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "zdir");
    std::filesystem::create_directories(dir.path() / "adir");
    std::filesystem::create_directories(dir.path() / ".hidedir");  // 12h: a file, not a folder
    dir.write("b.ans", "x");
    dir.write("a.txt", "x");
    dir.write(".secret", "x");  // 22h

    BrowserMachine m(dir.path());
    ASSERT_EQ(m.scan(), 7);
    EXPECT_EQ(m.program.browser.scan_status, 0);
    const std::pair<std::string_view, uint8_t> dirs[] = {{"..", 0x10}, {"ADIR", 0x10}, {"ZDIR", 0x10}};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.file(i).name.view(), dirs[i - 1].first);
        EXPECT_EQ(m.file(i).attributes, dirs[i - 1].second);
        EXPECT_EQ(m.info(i).title.view(), "<DIR>");
        EXPECT_EQ(m.info(i).author.view(), "<DIR>");
    }
    // The rest in DOS order; the hidden folder keeps its attribute byte and gets "n/a".
    int hidden_dir = 0, hidden_file = 0;
    for (int i = 4; i <= 7; ++i) {
        EXPECT_EQ(m.info(i).title.view(), "n/a");
        EXPECT_NE(m.file(i).name.view(), ".");
        if (m.file(i).attributes == 0x12)
            hidden_dir = i;
        if (m.file(i).attributes == 0x22)
            hidden_file = i;
    }
    EXPECT_NE(hidden_dir, 0);
    EXPECT_NE(hidden_file, 0);

    // A mask that matches nothing leaves the directories.
    EXPECT_EQ(m.scan("*.ZZZ"), 3);
    EXPECT_EQ(m.program.browser.scan_status, 0);
    EXPECT_EQ(m.scan("*.ANS"), 4);
    EXPECT_EQ(m.file(4).name.view(), "B.ANS");
}

TEST(ScanDirectory, ProbesOnlyFilesLargerThanARecord)
{
    TempDir dir;
    dir.write("exact128.ans", sauce_record("Exact", "Nobody"));         // not probed
    dir.write("sauce129.ans", "A" + sauce_record("Title One", "Author One"));
    dir.write("lower.ans", std::string(100, 'x') + sauce_record("No", "No", "sauce"));
    dir.write("padded.ans", std::string(300, 'x') + sauce_record("Wide", std::string("Z\0", 2)));

    BrowserMachine m(dir.path());
    ASSERT_EQ(m.scan(), 5);
    struct Want {
        std::string name, title, author;
    };
    const std::string padded_author = std::string("Z\0", 2) + std::string(18, ' ');
    const Want want[] = {{"EXACT128.ANS", "n/a", "n/a"},
                         {"LOWER.ANS", "n/a", "n/a"},
                         {"PADDED.ANS", "Wide" + std::string(31, ' '), padded_author},
                         {"SAUCE129.ANS", "Title One" + std::string(26, ' '),
                          "Author One" + std::string(10, ' ')}};
    for (int i = 2; i <= 5; ++i) {
        const Want& w = want[i - 2];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(m.file(i).name.view(), w.name);
        EXPECT_EQ(m.info(i).title.view(), w.title);
        EXPECT_EQ(m.info(i).author.view(), w.author);
        EXPECT_EQ(m.file(i).info_cached, w.name == "EXACT128.ANS" ? 0 : 1);
    }
}

TEST(ScanDirectory, ReadsARecordOncePerSlotAndName)
{
    TempDir dir;
    dir.write("art.ans", "A" + sauce_record("First", "Me"));
    dir.write("tiny.ans", "x");
    BrowserMachine m(dir.path());
    ASSERT_EQ(m.scan(), 3);
    EXPECT_EQ(m.info(2).title.view().substr(0, 5), "First");

    // A changed record under the same name in the same slot is not read again; a small file
    // is described afresh on every scan.
    dir.write("art.ans", "A" + sauce_record("Second", "Me"));
    dir.write("tiny.ans", std::string(10, 'x') + sauce_record("Now big", "Me"));
    ASSERT_EQ(m.scan(), 3);
    EXPECT_EQ(m.info(2).title.view().substr(0, 5), "First");
    EXPECT_EQ(m.info(3).title.view().substr(0, 7), "Now big");

    // Another name in the slot drops the cache.
    std::filesystem::remove(dir.path() / "art.ans");
    dir.write("art2.ans", "A" + sauce_record("Third", "Me"));
    ASSERT_EQ(m.scan(), 3);
    EXPECT_EQ(m.file(2).name.view(), "ART2.ANS");
    EXPECT_EQ(m.info(2).title.view().substr(0, 5), "Third");
}

// A directory written into a slot is no cached description: a file of the same name that
// lands in that slot later is read afresh, not shown as "<DIR>".
TEST(ScanDirectory, ADirectoryInTheSlotDropsTheCache)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "p" / "aaa");
    dir.write("p/zzz/aaa", "A" + sauce_record("Art In Zzz", "Painter"));
    BrowserMachine m(dir.path() / "p" / "zzz");
    qm::BrowserState& b = m.program.browser;
    const std::string zzz = b.current_path;
    ASSERT_EQ(m.scan(), 2);  // "..", AAA
    ASSERT_EQ(m.file(2).name.view(), "AAA");
    EXPECT_EQ(m.info(2).title.view().substr(0, 10), "Art In Zzz");

    ASSERT_EQ(m.machine.dos().change_directory(".."), pc::dos_error::NONE);
    b.current_path = m.machine.dos().current_directory() + "\\";
    ASSERT_EQ(m.scan(), 3);  // "..", AAA (a directory), ZZZ
    ASSERT_EQ(m.file(2).name.view(), "AAA");
    EXPECT_EQ(m.info(2).title.view(), "<DIR>");

    ASSERT_EQ(m.machine.dos().change_directory("ZZZ"), pc::dos_error::NONE);
    b.current_path = zzz;
    ASSERT_EQ(m.scan(), 2);
    EXPECT_EQ(m.info(2).title.view().substr(0, 10), "Art In Zzz");
    EXPECT_EQ(m.info(2).author.view().substr(0, 7), "Painter");
}

TEST(ScanDirectory, EmptiesTheKeyboardAndClearsTheMessageLine)
{
    TempDir dir;
    BrowserMachine m(dir.path());
    m.machine.keyboard().push('a', 0x1e);
    m.machine.keyboard().push(0x0d, 0x1c);
    m.program.console.show_message("old message");
    m.scan();
    EXPECT_TRUE(m.machine.keyboard().empty());
    for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(m.ch(column, 25), 0);
        ASSERT_EQ(m.attr(column, 25), 0);
    }
}

TEST(ScanDirectory, AFullListStopsAt1149WithANoticeAndTheBell)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub");
    // With "..", "SUB" and 1147 files the directory holds exactly 1149 listable entries.
    for (int i = 0; i < 1148; ++i)
        dir.write("f" + std::to_string(i) + ".txt", "");
    // A directory changed moments ago is read afresh by every DOS call; one that has stood
    // a while is read once.
    std::filesystem::last_write_time(dir.path(), std::filesystem::file_time_type::clock::now() -
                                                     std::chrono::hours(1));
    BrowserMachine m(dir.path());
    EXPECT_EQ(m.scan(), 1149);
    EXPECT_EQ(m.program.browser.scan_status, 1);
    EXPECT_EQ(m.file(2).name.view(), "SUB");
    EXPECT_NE(m.file(1149).name.view(), "SUB");
    qm::check_scan_status(m.program);
    const std::string notice = "Too many files - Can't display full directory.";
    EXPECT_EQ(m.text(17, 25, static_cast<int>(notice.size())), notice);
    EXPECT_EQ(m.attr(17, 25), 0x06);
    // The bell rings on the PC's speaker (the browser loop's test listens to it); the console
    // mirror passes no BEL on to the user's terminal.
    EXPECT_EQ(m.console, "");

    std::filesystem::remove(dir.path() / "f0.txt");
    std::filesystem::remove(dir.path() / "f1.txt");
    EXPECT_EQ(m.scan(), 1148);
    EXPECT_EQ(m.program.browser.scan_status, 0);
}

TEST(ScanDirectory, AnUnreadableDirectoryEndsTheProgram)
{
    TempDir dir;
    auto gone = dir.path() / "gone";
    std::filesystem::create_directories(gone);
    BrowserMachine m(gone);
    m.program.console.show_message("the user's screen");
    m.program.console.save_user_screen();
    m.program.browser.saved_cursor_column = 1;
    m.program.browser.saved_cursor_row = 5;
    ASSERT_EQ(m.scan(), 1);

    // The directory goes away between two scans: the first search cannot find the path.
    std::filesystem::remove(gone);
    m.program.console.clear_text_screen();
    EXPECT_EQ(m.scan(), 0);
    EXPECT_EQ(m.program.browser.scan_status, 3);
    EXPECT_EQ(m.text(30, 25, 19), " Reading Directory ");  // the scan's message stays

    const uint32_t free_before = m.machine.runtime().heap().mem_avail();
    try {
        qm::check_scan_status(m.program);
        FAIL() << "the program went on";
    } catch (const pc::Halt& halt) {
        EXPECT_EQ(halt.exit_code, 255);
    }
    EXPECT_EQ(m.console, "\nq_morix_error: Could not read directory.  Terminating...");
    EXPECT_EQ(m.text(1, 6, 56), "q_morix_error: Could not read directory.  Terminating...");
    EXPECT_EQ(m.attr(1, 6), 0x07);
    EXPECT_EQ(m.text(31, 25, 17), "the user's screen");
    EXPECT_GE(m.machine.runtime().heap().mem_avail(), free_before + qm::FILE_LIST_BYTES);
    EXPECT_EQ(m.program.browser.file_list, nullptr);
}

}  // namespace
