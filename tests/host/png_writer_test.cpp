// The PNG writer: palette images that decode to the frame's colours through the DAC, files
// replaced only by complete new ones.
#include "host/png_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/files.h"
#include "support/headless_run.h"
#include "support/png_file.h"

namespace {

namespace fs = std::filesystem;

pc::Frame test_frame(int width, int height, int colours)
{
    pc::Frame f;
    f.width = width;
    f.height = height;
    f.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < f.pixels.size(); ++i)
        f.pixels[i] = static_cast<uint8_t>((i * 7 + i / static_cast<size_t>(width)) % static_cast<size_t>(colours));
    for (size_t i = 0; i < f.dac.size(); ++i)
        f.dac[i] = static_cast<uint8_t>((i * 13) & 0x3f);
    return f;
}

// The frame's colours through its DAC, 0xRRGGBB a pixel.
std::vector<uint32_t> colours_of(const pc::Frame& frame)
{
    std::vector<uint32_t> out;
    for (uint8_t index : frame.pixels) {
        const size_t at = size_t{index} * 3;
        out.push_back(uint32_t{pc::Frame::expand6(frame.dac[at])} << 16 |
                      uint32_t{pc::Frame::expand6(frame.dac[at + 1])} << 8 | pc::Frame::expand6(frame.dac[at + 2]));
    }
    return out;
}

TEST(PngWriter, DecodesToTheFramesColoursForEveryPaletteSize)
{
    qmtest::TempDir dir;
    // 16 colours (a text screen), all 256 (a VESA picture), one (a black screen), odd sizes.
    for (auto [w, h, colours] : {std::tuple{720, 400, 16}, {1280, 1024, 256}, {321, 7, 1}, {1, 1, 200}}) {
        const pc::Frame frame = test_frame(w, h, colours);
        const fs::path path = dir.path() / "f.png";
        ASSERT_TRUE(host::write_png(path.string(), frame));
        const auto back = qmtest::read_png(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, w);
        EXPECT_EQ(back->height, h);
        EXPECT_TRUE(back->rgb == colours_of(frame)) << w << "x" << h;
        // An 8-bit palette image (colour type 3) with a palette only as long as needed.
        const std::string png = qmtest::read_text(path);
        EXPECT_EQ(png[24], 8);
        EXPECT_EQ(png[25], 3);
        const size_t plte = png.find("PLTE");
        ASSERT_NE(plte, std::string::npos);
        EXPECT_EQ(static_cast<uint8_t>(png[plte - 1]) + 256 * static_cast<uint8_t>(png[plte - 2]),
                  3 * (*std::max_element(frame.pixels.begin(), frame.pixels.end()) + 1));
    }
}

TEST(PngWriter, ReplacesAFileOnlyWithACompleteOne)
{
    qmtest::TempDir dir;
    const fs::path path = dir.path() / "old.png";
    const fs::path other_link = dir.path() / "link.png";
    { std::ofstream(path) << "old"; }
    fs::create_hard_link(path, other_link);
    ASSERT_TRUE(host::write_png(path.string(), test_frame(8, 8, 4)));
    // A new file took the name: the old one, still reachable by its other link, is untouched.
    EXPECT_EQ(qmtest::read_text(other_link), "old");
    auto replaced = qmtest::read_png(path);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->width, 8);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"link.png", "old.png"}));  // no temporary left

    // Where nothing can be written, nothing is, and the call says so.
    EXPECT_FALSE(host::write_png((dir.path() / "no" / "such.png").string(), test_frame(8, 8, 4)));
    pc::Frame empty;
    EXPECT_FALSE(host::write_png((dir.path() / "empty.png").string(), empty));
    EXPECT_FALSE(fs::exists(dir.path() / "empty.png"));
}

}  // namespace
