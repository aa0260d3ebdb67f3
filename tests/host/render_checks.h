// What the --render tests share: a rendered frame as a saved picture reads back, the comparison
// with the headless snap of the same screen, and the built program run as a user runs it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "pc/video/frame.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/png_file.h"
#include "support/program_process.h"

namespace qmtest::render {

namespace fs = std::filesystem;

// The frame's colours through its DAC, as a saved picture reads back.
inline Picture picture_of(const pc::Frame& frame)
{
    Picture p{frame.width, frame.height, {}};
    const std::vector<uint8_t> rgb = frame.to_rgb();
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        p.rgb.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return p;
}

inline void write_all(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// The cell under the text cursor, blanked in both pictures: a snap catches the cursor in
// whatever phase of its blink the frame is, a rendered picture never shows it.
inline void blank_cursor_cell(const std::string& dump, Picture& a, Picture& b, int cell_width = 9,
                              int cell_height = 16)
{
    std::smatch m;
    if (!std::regex_search(dump, m, std::regex(R"("cursor": \[(\d+), (\d+), (\w+)\])")) || m[3] == "false")
        return;
    const int column = std::stoi(m[1]) - 1, row = std::stoi(m[2]) - 1;
    for (Picture* image : {&a, &b})
        for (int y = row * cell_height; y < (row + 1) * cell_height && y < image->height; ++y)
            for (int x = column * cell_width; x < (column + 1) * cell_width && x < image->width; ++x)
                image->rgb[static_cast<size_t>(y) * image->width + x] = 0;
}

// The first `lines` scan lines of the snap and of the rendered picture are the same dots
// (`lines` < 0: all of the snap's), and the two are as wide.
inline void expect_snap_lines(const fs::path& snap, const fs::path& dump, const pc::Frame& frame, int lines,
                              int cell_width = 9, int cell_height = 16)
{
    auto snapped = read_png(snap);
    ASSERT_TRUE(snapped);
    Picture shown = *snapped;
    Picture rendered = picture_of(frame);
    ASSERT_EQ(shown.width, rendered.width);
    if (lines < 0)
        lines = shown.height;
    ASSERT_LE(lines, rendered.height);
    ASSERT_LE(lines, shown.height);
    shown.rgb.resize(static_cast<size_t>(lines) * shown.width);
    rendered.rgb.resize(shown.rgb.size());
    shown.height = rendered.height = lines;
    blank_cursor_cell(read_text(dump), shown, rendered, cell_width, cell_height);
    EXPECT_TRUE(shown.rgb == rendered.rgb);
}

// The viewer's screen of the file `name` in `dir`, after the headless script's steps `until`:
// its snap and dump written into `out`, then the viewer and the program left.
struct ViewerSnap {
    fs::path snap, dump;
};
inline ViewerSnap snap_viewer(const fs::path& dir, const std::string& name, const std::string& until, bool modern,
                              const fs::path& out)
{
    ViewerSnap s{out / "s.png", out / "d.json"};
    const HeadlessRun run = run_headless({.params = {"/NOMUSIC"},
                                          .script = until + "snap " + s.snap.string() + "\ndump " + s.dump.string() +
                                                    "\nkey Esc\nidle\nkey Esc\n",
                                          .dir = dir,
                                          .open = name,
                                          .modern = modern});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    return s;
}

// The built program, as a user runs it: standard output, standard error and the exit code.
struct Ran {
    std::string out, err;
    int code = -1;
};

inline Ran run_qmorix(const std::string& arguments, const fs::path& scratch)
{
    Ran r;
    const fs::path err = scratch / "stderr.txt", code = scratch / "code.txt";
    r.out = run_command(qmorix_path().string() + " " + arguments + " 2>" + err.string() + " </dev/null; echo $? >" +
                        code.string());
    r.err = read_text(err);
    r.code = std::stoi("0" + read_text(code));
    fs::remove(err);
    fs::remove(code);
    return r;
}

inline std::vector<std::string> names_in(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline int png_height(const fs::path& path)
{
    auto picture = read_png(path);
    return picture ? picture->height : -1;
}

inline int png_width(const fs::path& path)
{
    auto picture = read_png(path);
    return picture ? picture->width : -1;
}

}  // namespace qmtest::render
