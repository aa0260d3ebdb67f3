// Which words of the command line are host paths and which the program's own parameters, and
// where a named path makes the viewer start.
#include "host/start_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/options.h"
#include "pc/pack/pack_builder.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

TEST(StartPath, TellsProgramParametersFromHostPaths)
{
    struct Case {
        const char* word;
        bool parameter;
    };
    // "/tmp" and "/usr" exist on every host this runs on; "/NOMUSIC" and "/nosuchdir" do not.
    for (const Case& c : std::initializer_list<Case>{
             {"/NOMUSIC", true},        // the program's switches, in any case
             {"/nomem", true},
             {"/?", true},
             {"/X", true},              // unknown to the program, still passed on as DOS would
             {"/tmp", true},            // exists, but a slash and a name is a switch: write /tmp/
             {"/NOMUSIC/NOMEM", true},  // one parameter that matches neither switch
             {"/nosuchdir/a.ans", true},
             {"/tmp/", false},          // a second slash under an existing first part: a path
             {"/usr/share", false},
             {"/", false},              // the root
             {"//tmp", false},
             {"ART.ANS", false},        // every word not starting with a slash is a path
             {"./NOMUSIC", false},
             {"nomusic", false},
         })
        EXPECT_EQ(host::is_program_parameter(c.word), c.parameter) << c.word;
}

TEST(StartPath, OptionsSortWordsAndRenderTakesEveryWordAsAFile)
{
    auto parse = [](std::vector<const char*> words) {
        words.insert(words.begin(), "qmorix");
        host::Options options;
        EXPECT_EQ(host::parse_options(nullptr, static_cast<int>(words.size()), const_cast<char**>(words.data()), options), "");
        return options;
    };
    host::Options view = parse({"/NOMUSIC", "ART.ANS", "/nomem"});
    EXPECT_EQ(view.program_params, (std::vector<std::string>{"/NOMUSIC", "/nomem"}));
    EXPECT_EQ(view.paths, (std::vector<std::string>{"ART.ANS"}));
    host::Options render = parse({"--render", "--jobs=3", "--out=png", "/A.ANS", "B.GIF"});
    EXPECT_TRUE(render.render);
    EXPECT_EQ(render.jobs, 3);
    EXPECT_EQ(render.out_dir, "png");
    EXPECT_EQ(render.paths, (std::vector<std::string>{"/A.ANS", "B.GIF"}));
    EXPECT_TRUE(render.program_params.empty());
}

TEST(StartPath, ADirectoryIsWhereToStartAndAFileIsOpenedInItsDirectory)
{
    qmtest::TempDir dir;
    { std::ofstream(dir.path() / "art.ans") << "hi"; }
    fs::create_directory(dir.path() / "sub");
    host::StartPlace place;
    EXPECT_EQ(host::resolve_start_path((dir.path() / "sub" / "..").string(), place), "");
    EXPECT_EQ(place.dir, fs::canonical(dir.path()).string());
    EXPECT_EQ(place.file, "");
    EXPECT_EQ(host::resolve_start_path((dir.path() / "sub" / ".." / "art.ans").string(), place), "");
    EXPECT_EQ(place.dir, fs::canonical(dir.path()).string());
    EXPECT_EQ(place.file, "art.ans");
    const std::string missing = (dir.path() / "none.ans").string();
    EXPECT_EQ(host::resolve_start_path(missing, place), missing + ": no such file or directory");

    // A ZIP pack is a place to start in, as a directory; a .zip that is no pack is a file.
    const std::vector<uint8_t> pack = qm::test::make_pack({qm::test::stored_member("A.ANS", {'a'})});
    { std::ofstream(dir.path() / "pack.zip", std::ios::binary).write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size())); }
    { std::ofstream(dir.path() / "fake.zip") << "not a pack"; }
    EXPECT_EQ(host::resolve_start_path((dir.path() / "pack.zip").string(), place), "");
    EXPECT_EQ(place.dir, fs::canonical(dir.path() / "pack.zip").string());
    EXPECT_EQ(place.file, "");
    EXPECT_EQ(host::resolve_start_path((dir.path() / "fake.zip").string(), place), "");
    EXPECT_EQ(place.file, "fake.zip");
}

TEST(StartPath, ANamedFileOpensAtOnceAndEscapeGoesToTheBrowserWithItSelected)
{
    qmtest::TempDir dir, out;
    for (const char* name : {"a.ans", "b.ans", "c.ans"})
        std::ofstream(dir.path() / name) << "\x1b[1;33mart of " << name << "\r\n";
    const fs::path viewer = out.path() / "v.json", browser = out.path() / "b.json";
    auto run = qmtest::run_headless({.params = {"/NOMUSIC"},
                                     .script = "idle\ndump " + viewer.string() + "\nkey Esc\nidle\ndump " +
                                               browser.string() + "\nkey Esc\n",
                                     .dir = dir.path(),
                                     .open = "b.ans"});
    EXPECT_EQ(run.exit_code, 0);
    std::ifstream v(viewer), b(browser);
    const std::string viewer_dump((std::istreambuf_iterator<char>(v)), {});
    const std::string browser_dump((std::istreambuf_iterator<char>(b)), {});
    EXPECT_NE(viewer_dump.find("\"art of b.ans "), std::string::npos);
    // The browser's bottom line names the selected file.
    EXPECT_NE(browser_dump.find("B.ANS By:"), std::string::npos);
}

}  // namespace
