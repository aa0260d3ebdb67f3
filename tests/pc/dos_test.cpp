#include "pc/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "pc/temp_tree.h"
#include "support/unprivileged.h"

namespace {

using namespace pc;
namespace err = pc::dos_error;
namespace attr = pc::dos_attr;

struct Listed {
    std::vector<std::string> names;
    std::map<std::string, DosSearch> by_name;
    uint16_t first_error = 0;
    uint16_t last_error = 0;
};

Listed list(Dos& dos, std::string_view path, uint8_t mask = attr::ANY_FILE)
{
    Listed out;
    DosSearch search;
    uint16_t error = out.first_error = dos.find_first(path, mask, search);
    while (error == err::NONE) {
        out.names.push_back(search.name);
        out.by_name[search.name] = search;
        error = dos.find_next(search);
    }
    out.last_error = error;
    return out;
}

using Names = std::vector<std::string>;

std::string read_all(Dos& dos, std::string_view path)
{
    uint16_t handle = 0;
    if (dos.open(path, 0, handle) != err::NONE)
        return "<no open>";
    std::string text;
    uint8_t buffer[7];
    uint16_t count = 0;
    while (dos.read(handle, buffer, count) == err::NONE && count > 0)
        text.append(reinterpret_cast<const char*>(buffer), count);
    dos.close(handle);
    return text;
}

void set_mtime(const std::filesystem::path& path, time_t t)
{
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

time_t local_time(int year, int month, int day, int hour, int minute, int second)
{
    tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return mktime(&t);
}

// root/
//   readme.txt  "hello"        Long Name.ans  "long"      b.ANS
//   .hidden     ".h"           sub/  (x.txt "in sub", deeper/)
//   .dotdir/    Long Directory/ (inner.txt "inner")
class DosTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.file("readme.txt", "hello");
        tree.file("Long Name.ans", "long");
        tree.file("b.ANS", "bee");
        tree.file(".hidden", ".h");
        tree.file("sub/x.txt", "in sub");
        tree.dir("sub/deeper");
        tree.dir(".dotdir");
        tree.file("Long Directory/inner.txt", "inner");
    }
    Dos make_dos(const std::string& start = "") { return Dos('C', tree.str(), start.empty() ? tree.str() : start); }

    test::TempTree tree;
};

TEST_F(DosTree, RootListsShortNamesSortedWithoutDotEntries)
{
    Dos dos = make_dos();
    const Listed l = list(dos, "*.*");
    EXPECT_EQ(l.names, (Names{"B.ANS", "DOTDIR~1", "HIDDEN~1", "LONGDI~1", "LONGNA~1.ANS",
                              "README.TXT", "SUB"}));
    EXPECT_EQ(l.last_error, err::NO_MORE_FILES);
}

TEST_F(DosTree, SubdirectoryListsDotAndDotDotFirst)
{
    Dos dos = make_dos();
    EXPECT_EQ(list(dos, "C:\\SUB\\*.*").names, (Names{".", "..", "DEEPER", "X.TXT"}));
    EXPECT_EQ(list(dos, "sub\\*.*", attr::DIRECTORY).by_name.at("..").attributes,
              attr::DIRECTORY);
}

TEST_F(DosTree, AttributeBytes)
{
    Dos dos = make_dos();
    const Listed l = list(dos, "*.*");
    EXPECT_EQ(l.by_name.at("SUB").attributes, attr::DIRECTORY);
    EXPECT_EQ(l.by_name.at("DOTDIR~1").attributes, attr::DIRECTORY | attr::HIDDEN);
    EXPECT_EQ(l.by_name.at("HIDDEN~1").attributes, attr::ARCHIVE | attr::HIDDEN);
    EXPECT_EQ(l.by_name.at("README.TXT").attributes, attr::ARCHIVE);
    EXPECT_EQ(l.by_name.at("README.TXT").size, 5u);
    EXPECT_EQ(l.by_name.at("SUB").size, 0u);
}

TEST_F(DosTree, ReadOnlyFileCarriesBitZero)
{
    chmod((tree.path() / "readme.txt").c_str(), 0444);
    chmod((tree.path() / "sub").c_str(), 0555);  // directories never get the bit
    qmtest::run_unprivileged(tree.path(), [&] {
        Dos dos = make_dos();
        const Listed l = list(dos, "*.*");
        EXPECT_EQ(l.by_name.at("README.TXT").attributes, attr::ARCHIVE | attr::READ_ONLY);
        EXPECT_EQ(l.by_name.at("B.ANS").attributes, attr::ARCHIVE);  // the owner may write it
        EXPECT_EQ(l.by_name.at("SUB").attributes, attr::DIRECTORY);
    });
}

TEST_F(DosTree, AttributeMaskSelectsHiddenAndDirectoryEntries)
{
    Dos dos = make_dos();
    struct Case {
        uint8_t mask;
        Names names;
    };
    const Case cases[] = {
        {0x00, {"B.ANS", "LONGNA~1.ANS", "README.TXT"}},
        {attr::READ_ONLY | attr::ARCHIVE, {"B.ANS", "LONGNA~1.ANS", "README.TXT"}},
        {attr::HIDDEN, {"B.ANS", "HIDDEN~1", "LONGNA~1.ANS", "README.TXT"}},
        {attr::DIRECTORY, {"B.ANS", "LONGDI~1", "LONGNA~1.ANS", "README.TXT", "SUB"}},
        {attr::DIRECTORY | attr::HIDDEN,
         {"B.ANS", "DOTDIR~1", "HIDDEN~1", "LONGDI~1", "LONGNA~1.ANS", "README.TXT", "SUB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(list(dos, "*.*", c.mask).names, c.names);
    }
    // 08h alone asks for the volume label, and the drive has none.
    const Listed label = list(dos, "*.*", attr::VOLUME_LABEL);
    EXPECT_TRUE(label.names.empty());
    EXPECT_EQ(label.first_error, err::NO_MORE_FILES);
}

TEST_F(DosTree, WildcardsAndNamesSelectEntries)
{
    Dos dos = make_dos();
    EXPECT_EQ(list(dos, "*.ans").names, (Names{"B.ANS", "LONGNA~1.ANS"}));
    EXPECT_EQ(list(dos, "C:*.ANS").names, (Names{"B.ANS", "LONGNA~1.ANS"}));
    EXPECT_EQ(list(dos, "readme.txt").names, (Names{"README.TXT"}));
    EXPECT_EQ(list(dos, "?.*").names, (Names{"B.ANS"}));
    EXPECT_EQ(list(dos, "\\SUB\\X.*").names, (Names{"X.TXT"}));
    EXPECT_EQ(list(dos, "/sub/*.txt").names, (Names{"X.TXT"}));
}

TEST_F(DosTree, SearchErrors)
{
    Dos dos = make_dos();
    EXPECT_EQ(list(dos, "NOSUCH\\*.*").first_error, err::PATH_NOT_FOUND);
    EXPECT_EQ(list(dos, "README.TXT\\*.*").first_error, err::PATH_NOT_FOUND);
    EXPECT_EQ(list(dos, "D:\\*.*").first_error, err::PATH_NOT_FOUND);
    EXPECT_EQ(list(dos, "*.XYZ").first_error, err::NO_MORE_FILES);
    EXPECT_EQ(list(dos, "A+B.*").first_error, err::NO_MORE_FILES);
    EXPECT_EQ(list(dos, "").first_error, err::PATH_NOT_FOUND);

    DosSearch search;
    ASSERT_EQ(dos.find_first("README.TXT", 0, search), err::NONE);
    EXPECT_EQ(dos.find_next(search), err::NO_MORE_FILES);
    EXPECT_EQ(dos.find_next(search), err::NO_MORE_FILES);
}

TEST_F(DosTree, UnlistableDirectoryIsNotFoundAndCannotBeEntered)
{
    chmod((tree.path() / "sub").c_str(), 0311);  // enter, but not list
    qmtest::run_unprivileged(tree.path(), [&] {
        Dos dos = make_dos();
        EXPECT_EQ(list(dos, "SUB\\*.*").first_error, err::PATH_NOT_FOUND);
        EXPECT_EQ(dos.change_directory("SUB"), err::ACCESS_DENIED);
        EXPECT_EQ(dos.current_directory(), "C:\\");
        // A name that is its own DOS name is still found without the listing.
        EXPECT_EQ(read_all(dos, "SUB\\X.TXT"), "in sub");
        EXPECT_EQ(dos.change_directory("SUB\\DEEPER"), err::NONE);
        EXPECT_EQ(dos.current_directory(), "C:\\SUB\\DEEPER");
        EXPECT_EQ(make_dos((tree.path() / "sub/deeper").string()).current_directory(),
                  "C:\\SUB\\DEEPER");
    });
}

TEST_F(DosTree, AliasesAndAnyLetterCaseLeadToTheHostNames)
{
    Dos dos = make_dos();
    EXPECT_EQ(read_all(dos, "LONGNA~1.ANS"), "long");
    EXPECT_EQ(read_all(dos, "longna~1.ans"), "long");
    EXPECT_EQ(read_all(dos, "README.TXT"), "hello");
    EXPECT_EQ(read_all(dos, "ReadMe.Txt"), "hello");
    EXPECT_EQ(read_all(dos, "C:\\longdi~1\\INNER.TXT"), "inner");
    EXPECT_EQ(read_all(dos, "readmexx.txt"), "<no open>");
    // The host's own long name means nothing to DOS.
    uint16_t handle = 0;
    EXPECT_EQ(dos.open("Long Name.ans", 0, handle), err::FILE_NOT_FOUND);
}

TEST_F(DosTree, NamesOutsideCodePage437GetAliases)
{
    tree.file("\xe6\x97\xa5\xe6\x9c\xac.ans", "nihon");   // 日本.ans
    tree.file("\xff\xfe.txt", "latin1");                  // no UTF-8 at all
    tree.file("m\xc3\xbcsik.ans", "musik");               // ü is in CP437
    Dos dos = make_dos();
    const Listed l = list(dos, "*.*");
    EXPECT_TRUE(l.by_name.count("__~1.ANS"));
    EXPECT_TRUE(l.by_name.count("__~1.TXT"));
    EXPECT_TRUE(l.by_name.count("M\x9aSIK.ANS"));
    EXPECT_EQ(read_all(dos, "__~1.ANS"), "nihon");
    EXPECT_EQ(read_all(dos, "__~1.TXT"), "latin1");
    EXPECT_EQ(read_all(dos, "m\x81sik.ans"), "musik");  // lower-case ü in CP437
}

TEST_F(DosTree, LetterCaseTwinsBothReachable)
{
    tree.file("README.TXT", "upper");
    Dos dos = make_dos();
    const Listed l = list(dos, "README*.*");
    EXPECT_EQ(l.names, (Names{"README.TXT", "README~1.TXT"}));
    EXPECT_EQ(read_all(dos, "README.TXT"), "upper");
    EXPECT_EQ(read_all(dos, "README~1.TXT"), "hello");
}

TEST_F(DosTree, DateAndTimeAreLocalDosStamps)
{
    const auto path = tree.path() / "readme.txt";
    set_mtime(path, local_time(2001, 2, 3, 4, 5, 7));
    Dos dos = make_dos();
    DosSearch search;
    ASSERT_EQ(dos.find_first("README.TXT", 0, search), err::NONE);
    EXPECT_EQ(search.date, (21 << 9) | (2 << 5) | 3);
    EXPECT_EQ(search.time, (4 << 11) | (5 << 5) | 3);

    set_mtime(path, local_time(1975, 6, 1, 12, 0, 0));
    ASSERT_EQ(dos.find_first("README.TXT", 0, search), err::NONE);
    EXPECT_EQ(search.date, (0 << 9) | (1 << 5) | 1);  // 1 January 1980
    EXPECT_EQ(search.time, 0);
}

TEST_F(DosTree, FilesOverFourGigabytesShowTheLargestDosSize)
{
    const auto path = tree.file("huge.bin");
    if (truncate(path.c_str(), 5LL << 30) != 0)
        GTEST_SKIP() << "no sparse files here";
    Dos dos = make_dos();
    DosSearch search;
    ASSERT_EQ(dos.find_first("HUGE.BIN", 0, search), err::NONE);
    EXPECT_EQ(search.size, 0xffffffffu);
    uint16_t handle = 0;
    ASSERT_EQ(dos.open("HUGE.BIN", 0, handle), err::NONE);
    uint32_t size = 0;
    EXPECT_EQ(dos.size(handle, size), err::NONE);
    EXPECT_EQ(size, 0xffffffffu);
    uint32_t position = 0;
    EXPECT_EQ(dos.seek(handle, -1, 2, position), err::NONE);
    EXPECT_EQ(position, 0xfffffffeu);
    EXPECT_EQ(dos.seek(handle, 2, 1, position), err::INVALID_FUNCTION);
    dos.close(handle);
}

TEST_F(DosTree, ChangeDirectory)
{
    Dos dos = make_dos();
    EXPECT_EQ(dos.current_drive(), 'C');
    EXPECT_EQ(dos.current_directory(), "C:\\");
    EXPECT_EQ(dos.change_directory("sub"), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\SUB");
    EXPECT_EQ(dos.change_directory("DEEPER\\"), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\SUB\\DEEPER");
    EXPECT_EQ(dos.change_directory(".."), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\SUB");
    EXPECT_EQ(read_all(dos, "X.TXT"), "in sub");
    EXPECT_EQ(read_all(dos, "..\\README.TXT"), "hello");
    EXPECT_EQ(dos.change_directory("c:\\LongDi~1"), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\LONGDI~1");
    EXPECT_EQ(dos.change_directory("C:"), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\LONGDI~1");
    EXPECT_EQ(dos.change_directory("\\"), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\");
}

TEST_F(DosTree, FailedChangeKeepsTheDirectory)
{
    Dos dos = make_dos();
    ASSERT_EQ(dos.change_directory("SUB"), err::NONE);
    for (const char* path : {"NOSUCH", "X.TXT", "DEEPER\\NOSUCH", "D:\\", "", "*.*", "...",
                             "DEEPER\\\\.."}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(dos.change_directory(path), err::PATH_NOT_FOUND);
        EXPECT_EQ(dos.current_directory(), "C:\\SUB");
    }
}

TEST_F(DosTree, PathsNeverLeaveTheRoot)
{
    tree.file("outside.txt", "secret");
    tree.file("drive/inside.txt", "ok");
    Dos dos('C', (tree.path() / "drive").string(), (tree.path() / "drive").string());
    EXPECT_EQ(dos.change_directory("..\\..\\.."), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\");
    EXPECT_EQ(read_all(dos, "INSIDE.TXT"), "ok");
    EXPECT_EQ(read_all(dos, "..\\OUTSIDE.TXT"), "<no open>");
    EXPECT_EQ(read_all(dos, "\\..\\..\\OUTSIDE.TXT"), "<no open>");
    EXPECT_EQ(list(dos, "..\\*.*").names, (Names{"INSIDE.TXT"}));
}

TEST_F(DosTree, StartDirectoryBecomesItsDosPath)
{
    EXPECT_EQ(make_dos((tree.path() / "Long Directory").string()).current_directory(),
              "C:\\LONGDI~1");
    EXPECT_EQ(make_dos((tree.path() / "sub/deeper/").string()).current_directory(),
              "C:\\SUB\\DEEPER");
    // Outside the root, or gone: DOS starts at the deepest directory it can name.
    EXPECT_EQ(make_dos("/").current_directory(), "C:\\");
    EXPECT_EQ(make_dos((tree.path() / "sub/gone/deeper").string()).current_directory(),
              "C:\\SUB");
}

TEST_F(DosTree, OpenReadSeekSizeClose)
{
    tree.file("digits.txt", "0123456789");
    Dos dos = make_dos();
    uint16_t handle = 0;
    ASSERT_EQ(dos.open("DIGITS.TXT", 0, handle), err::NONE);
    EXPECT_EQ(handle, 5);
    uint8_t buffer[4];
    uint16_t count = 0;
    ASSERT_EQ(dos.read(handle, buffer, count), err::NONE);
    EXPECT_EQ(std::string(buffer, buffer + count), "0123");
    uint32_t position = 0;
    ASSERT_EQ(dos.seek(handle, 2, 1, position), err::NONE);
    EXPECT_EQ(position, 6u);
    ASSERT_EQ(dos.read(handle, buffer, count), err::NONE);
    EXPECT_EQ(std::string(buffer, buffer + count), "6789");
    ASSERT_EQ(dos.read(handle, buffer, count), err::NONE);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(dos.seek(handle, -3, 2, position), err::NONE);
    EXPECT_EQ(position, 7u);
    // Before the start: refused, and the position stays where it was.
    EXPECT_EQ(dos.seek(handle, -8, 1, position), err::INVALID_FUNCTION);
    EXPECT_EQ(dos.seek(handle, 0, 3, position), err::INVALID_FUNCTION);
    ASSERT_EQ(dos.read(handle, buffer, count), err::NONE);
    EXPECT_EQ(std::string(buffer, buffer + count), "789");
    ASSERT_EQ(dos.seek(handle, 20, 0, position), err::NONE);  // past the end is allowed
    ASSERT_EQ(dos.read(handle, buffer, count), err::NONE);
    EXPECT_EQ(count, 0);
    uint32_t size = 0;
    ASSERT_EQ(dos.size(handle, size), err::NONE);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(dos.close(handle), err::NONE);
    EXPECT_EQ(dos.read(handle, buffer, count), err::INVALID_HANDLE);
    EXPECT_EQ(dos.close(handle), err::INVALID_HANDLE);
}

TEST_F(DosTree, OpenErrors)
{
    Dos dos = make_dos();
    uint16_t handle = 0;
    EXPECT_EQ(dos.open("NOSUCH.TXT", 0, handle), err::FILE_NOT_FOUND);
    EXPECT_EQ(dos.open("NOSUCH\\X.TXT", 0, handle), err::PATH_NOT_FOUND);
    EXPECT_EQ(dos.open("README.TXT\\X.TXT", 0, handle), err::PATH_NOT_FOUND);
    EXPECT_EQ(dos.open("D:\\README.TXT", 0, handle), err::PATH_NOT_FOUND);
    EXPECT_EQ(dos.open("SUB", 0, handle), err::ACCESS_DENIED);
    EXPECT_EQ(dos.open("SUB\\..", 0, handle), err::ACCESS_DENIED);
    EXPECT_EQ(dos.open("*.TXT", 0, handle), err::FILE_NOT_FOUND);
    EXPECT_EQ(dos.open("README.TXT", 1, handle), err::ACCESS_DENIED);  // write
    EXPECT_EQ(dos.open("README.TXT", 2, handle), err::ACCESS_DENIED);  // read and write
    EXPECT_EQ(dos.open("README.TXT", 3, handle), err::INVALID_ACCESS);
    EXPECT_EQ(dos.open("README.TXT", 0x40, handle), err::NONE);  // deny-none sharing is fine
    EXPECT_EQ(dos.close(handle), err::NONE);
    uint8_t buffer[1];
    uint16_t count = 0;
    uint32_t position = 0;
    for (const uint16_t bad : std::initializer_list<uint16_t>{0, 4, 5, 20, 0xffff}) {
        EXPECT_EQ(dos.read(bad, buffer, count), err::INVALID_HANDLE);
        EXPECT_EQ(dos.seek(bad, 0, 0, position), err::INVALID_HANDLE);
        EXPECT_EQ(dos.size(bad, position), err::INVALID_HANDLE);
    }
}

TEST_F(DosTree, FifteenFilesAtOnceAndHandlesAreReused)
{
    Dos dos = make_dos();
    std::vector<uint16_t> handles;
    for (int i = 0; i < 15; ++i) {
        uint16_t handle = 0;
        ASSERT_EQ(dos.open("README.TXT", 0, handle), err::NONE);
        EXPECT_EQ(handle, 5 + i);
        handles.push_back(handle);
    }
    uint16_t handle = 0;
    EXPECT_EQ(dos.open("README.TXT", 0, handle), err::TOO_MANY_OPEN_FILES);
    ASSERT_EQ(dos.close(9), err::NONE);
    ASSERT_EQ(dos.open("B.ANS", 0, handle), err::NONE);
    EXPECT_EQ(handle, 9);
}

TEST_F(DosTree, SpecialFilesListButNeverOpen)
{
    ASSERT_EQ(mkfifo((tree.path() / "pipe").c_str(), 0644), 0);
    Dos dos = make_dos();
    const Listed l = list(dos, "PIPE");
    ASSERT_EQ(l.names, (Names{"PIPE"}));
    EXPECT_EQ(l.by_name.at("PIPE").size, 0u);
    uint16_t handle = 0;
    EXPECT_EQ(dos.open("PIPE", 0, handle), err::ACCESS_DENIED);  // and does not block
}

TEST_F(DosTree, ChangedDirectoryIsReadAgain)
{
    // Old stamps make the first listing trustworthy, so only a changed stamp can refresh it.
    set_mtime(tree.path(), local_time(2010, 1, 1, 0, 0, 0));
    Dos dos = make_dos();
    EXPECT_EQ(list(dos, "*.TXT").names, (Names{"README.TXT"}));
    tree.file("new.txt", "new");
    set_mtime(tree.path(), local_time(2010, 1, 1, 0, 0, 2));
    EXPECT_EQ(list(dos, "*.TXT").names, (Names{"NEW.TXT", "README.TXT"}));
    EXPECT_EQ(read_all(dos, "NEW.TXT"), "new");
}

TEST_F(DosTree, RecentChangeIsSeenAtOnce)
{
    Dos dos = make_dos();
    EXPECT_EQ(list(dos, "*.TXT").names, (Names{"README.TXT"}));
    tree.file("new.txt", "new");  // likely within the same tick of the file system's clock
    EXPECT_EQ(list(dos, "*.TXT").names, (Names{"NEW.TXT", "README.TXT"}));
}

TEST_F(DosTree, SearchSkipsEntriesRemovedMeanwhile)
{
    Dos dos = make_dos();
    DosSearch search;
    ASSERT_EQ(dos.find_first("*.ANS", 0, search), err::NONE);
    EXPECT_EQ(search.name, "B.ANS");
    std::filesystem::remove(tree.path() / "Long Name.ans");
    EXPECT_EQ(dos.find_next(search), err::NO_MORE_FILES);
}

TEST_F(DosTree, HostilePathsGiveErrors)
{
    Dos dos = make_dos();
    const std::string hostile[] = {
        "\\\\\\", "C:\\\\", "C:", ":", "C:C:", "\\.\\..\\.\\..", std::string(300, 'A'),
        std::string(300, '\\'), std::string("README.TXT\0junk", 15), std::string("\0", 1),
        "SUB\\*\\X.TXT", "SUB\\?\\X.TXT", "\xff\xfe\\\x01", "LONGNA~1.ANS\\..", "SUB\\.\\.\\X",
    };
    for (const std::string& path : hostile) {
        SCOPED_TRACE(::testing::PrintToString(path));
        uint16_t handle = 0;
        EXPECT_NE(dos.open(path, 0, handle), err::NONE);
        DosSearch search;
        const uint16_t found = dos.find_first(path, attr::ANY_FILE, search);
        EXPECT_TRUE(found == err::PATH_NOT_FOUND || found == err::NO_MORE_FILES) << found;
        const uint16_t changed = dos.change_directory(path);
        if (changed == err::NONE)
            ASSERT_EQ(dos.change_directory("\\"), err::NONE);
        else
            EXPECT_EQ(changed, err::PATH_NOT_FOUND);
    }
    EXPECT_EQ(dos.current_directory(), "C:\\");
}

}  // namespace
