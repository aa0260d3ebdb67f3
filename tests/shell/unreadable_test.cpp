// Files and directories the browser cannot open: every viewer's file that is gone, locked or
// unreadable gives the same message on row 25 and a key back to the browser; a directory that
// cannot be entered, or whose path would not fit, says why.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "pc/dos/dos.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/json.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using qmtest::TempDir;

// Rows of the text screen in a dump, from 1, as UTF-8.
struct Screen {
    std::vector<std::string> rows;
    static Screen from_dump(const fs::path& path)
    {
        Screen s;
        const auto json = qmtest::Json::parse(qmtest::read_text(path));
        if (json)
            for (const qmtest::Json& row : (*json)["text"].items())
                s.rows.push_back(row.string());
        s.rows.resize(25);
        return s;
    }
    const std::string& row(int n) const { return rows[static_cast<size_t>(n - 1)]; }
    // Whether the list window (rows 13 to 23) shows `name`.
    bool lists(const std::string& name) const
    {
        for (int r = 13; r <= 23; ++r)
            if (row(r).find(name) != std::string::npos)
                return true;
        return false;
    }
};

struct Opened {
    int exit_code = -1;
    Screen complaint;  // after Enter on the last entry
    Screen back;       // after one more key
};

// Starts the browser in `dir`, selects the last entry, presses Enter, then one key, then Escape.
Opened open_last_entry(const fs::path& dir, const fs::path& out)
{
    const std::string script = "idle\nkey End\nkey Enter\nidle\ndump " + (out / "complaint.json").string() +
                               "\nkey Space\nidle\ndump " + (out / "back.json").string() + "\nkey Esc\n";
    Opened o;
    o.exit_code = qmtest::run_headless({.params = {"/NOMUSIC"}, .script = script, .dir = dir}).exit_code;
    o.complaint = Screen::from_dump(out / "complaint.json");
    o.back = Screen::from_dump(out / "back.json");
    return o;
}

// The message is on row 25 over the browser, which one key brings back as it was.
void expect_complaint(const Opened& o, const std::string& message)
{
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_NE(o.complaint.row(25).find(message), std::string::npos) << o.complaint.row(25);
    EXPECT_EQ(o.back.row(25).find(message), std::string::npos) << o.back.row(25);
    for (int row = 1; row <= 24; ++row)
        EXPECT_EQ(o.complaint.row(row), o.back.row(row)) << row;
}

const char* const EXTENSIONS[] = {"ANS", "GIF", "PCX", "RIP", "ZIP"};

TEST(UnreadableFiles, AFileGoneSinceTheScanGivesEveryViewerTheSameMessage)
{
    for (const char* ext : EXTENSIONS) {
        SCOPED_TRACE(ext);
        TempDir dir, out;
        // A link to nothing is listed like a file, and opens like one removed since the scan.
        fs::create_symlink(dir.path() / "removed", dir.path() / (std::string("GONE.") + ext));
        expect_complaint(open_last_entry(dir.path(), out.path()), "File Not Found!");
    }
}

TEST(UnreadableFiles, AFileTheUserMayNotReadGivesEveryViewerTheSameMessage)
{
    TempDir root;
    for (const char* ext : EXTENSIONS) {
        const fs::path dir = root.path() / ext;
        fs::create_directories(dir);
        fs::create_directories(root.path() / (std::string("out") + ext));
        const fs::path locked = dir / (std::string("LOCKED.") + ext);
        root.write(fs::relative(locked, root.path()).string(), "GIF89a PK\x03\x04 art that cannot be read");
        fs::permissions(locked, fs::perms::none);
    }
    qmtest::run_unprivileged(root.path(), [&] {
        for (const char* ext : EXTENSIONS) {
            SCOPED_TRACE(ext);
            expect_complaint(open_last_entry(root.path() / ext, root.path() / (std::string("out") + ext)),
                             "Access Denied!");
        }
    });
}

TEST(UnreadableFiles, AReadErrorGivesTheSameMessageToo)
{
    // The process's own memory at address 0 opens as a file and fails to read (EIO).
    const int fd = open("/proc/self/mem", O_RDONLY);
    char byte = 0;
    const bool fails = fd >= 0 && pread(fd, &byte, 1, 0) < 0;
    if (fd >= 0)
        close(fd);
    if (!fails)
        GTEST_SKIP() << "no file here that opens and then fails to read";
    for (const char* ext : EXTENSIONS) {
        SCOPED_TRACE(ext);
        TempDir dir, out;
        fs::create_symlink("/proc/self/mem", dir.path() / (std::string("FAULTY.") + ext));
        expect_complaint(open_last_entry(dir.path(), out.path()), "Error Reading File!");
    }
}

TEST(RefusedDirectories, ADirectoryTheUserMayNotEnterSaysSo)
{
    TempDir root;
    fs::create_directories(root.path() / "art" / "locked");
    fs::create_directories(root.path() / "out");
    fs::permissions(root.path() / "art" / "locked", fs::perms::owner_write);
    qmtest::run_unprivileged(root.path(), [&] {
        const Opened o = open_last_entry(root.path() / "art", root.path() / "out");
        expect_complaint(o, "Access Denied!");
        EXPECT_TRUE(o.back.lists("LOCKED"));  // the browser stays where it was
    });
    fs::permissions(root.path() / "art" / "locked", fs::perms::owner_all);
}

TEST(RefusedDirectories, ADirectoryWhosePathWouldNotFitSaysSo)
{
    // Nested 12-character names until the DOS path of the next one, with the room a name in
    // it needs, passes 255 characters.
    TempDir root, out;
    fs::path dir = root.path();
    auto dos_length = [](const fs::path& p) {
        return pc::Dos('C', "/", p.string()).current_directory().size();
    };
    while (dos_length(dir) + 1 + 12 + 1 + 12 <= 255)
        fs::create_directories(dir /= "FOLDERNM.EXT");
    fs::create_directories(dir / "TOO_DEEP.DIR");
    const Opened o = open_last_entry(dir, out.path());
    expect_complaint(o, "Path Too Long!");
    EXPECT_TRUE(o.back.lists("TOO_DEEP.DIR"));

    // One level up, the same directory name still fits and is entered.
    const fs::path up = dir.parent_path();
    const std::string script = "idle\nkey End\nkey Enter\nidle\ndump " + (out.path() / "in.json").string() + "\nkey Esc\n";
    ASSERT_EQ(qmtest::run_headless({.params = {"/NOMUSIC"}, .script = script, .dir = up}).exit_code, 0);
    EXPECT_TRUE(Screen::from_dump(out.path() / "in.json").lists("TOO_DEEP.DIR"));
}

}  // namespace
