// The GIF viewer on the machine: the mode from the image size, the colours in the DAC, the
// rows in video memory through the banked window, and every result code it leaves.
#include "bitmap/gif_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "bitmap/gif_fixture.h"
#include "bitmap/gif_header.h"
#include "pc/video/vga_palettes.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/machine_fixture.h"
#include "support/random_pixels.h"

namespace qm {
namespace {

using qmtest::MachineFixture;
using qmtest::random_pixels;
using test::GifFileSpec;
using test::lzw_encode;
using test::make_gif;

std::string as_string(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Four colours with distinct channels, so that swapped channels show.
std::vector<uint8_t> four_colours()
{
    return {255, 3, 128, 4, 8, 12, 100, 200, 252, 0, 64, 32};
}

GifFileSpec picture(uint16_t w, uint16_t h, const std::vector<uint8_t>& px, int m = 2)
{
    GifFileSpec s;
    s.width = w;
    s.height = h;
    s.global_table = four_colours();
    s.image_data = lzw_encode(px, m);
    return s;
}

uint8_t view(MachineFixture& f, const std::vector<uint8_t>& file, const std::string& name = "PIC.GIF")
{
    f.dir.write(name, as_string(file));
    gif_view(*f.program, name);
    return f.program->viewer_result;
}

TEST(GifView, ModeTableByWidthAndHeight)
{
    struct Case {
        uint16_t w, h, mode;
    };
    const Case cases[] = {
        {640, 480, 0x101}, {320, 200, 0x100}, {800, 400, 0x103}, {1024, 768, 0x105}, {1280, 1024, 0x107},
        {641, 200, 0x103}, {1, 1, 0x100},     {640, 401, 0x101}, {200, 769, 0x107},  {1281, 10, 0x107},
        {10, 5000, 0x107}, {0, 0, 0x100},
    };
    for (Case c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        GifState gif;
        gif.width_mode = gif_width_mode(c.w);
        gif.height_mode = gif_height_mode(c.h);
        EXPECT_EQ(gif.mode(), c.mode);
    }
}

TEST(GifView, PictureGoesToTheTopLeftOfItsModeWithItsColours)
{
    MachineFixture f;
    std::vector<uint8_t> px = random_pixels(320 * 200, 4, 1);
    EXPECT_EQ(view(f, make_gif(picture(320, 200, px))), gif_result::OK);
    EXPECT_EQ(f.machine->vga().width_px, 640);  // mode 100h
    EXPECT_EQ(f.machine->vga().height_px, 400);
    const auto& mem = f.machine->vga().graphics_memory;
    for (size_t y = 0; y < 200; ++y)
        ASSERT_TRUE(std::equal(px.begin() + static_cast<long>(y * 320), px.begin() + static_cast<long>(y * 320 + 320),
                               mem.begin() + static_cast<long>(y * 640)))
            << y;
    EXPECT_EQ(mem[321], 0);  // right of the picture
    const auto& dac = f.machine->vga().dac.entries();
    const std::vector<uint8_t> expected = {63, 0, 32, 1, 2, 3, 25, 50, 63, 0, 16, 8};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dac.begin()));
}

TEST(GifView, LocalTableGivesItsColoursAndItsCount)
{
    MachineFixture f;
    GifFileSpec s = picture(4, 1, {0, 1, 0, 1});
    s.local_table = {4, 8, 12, 16, 20, 24};  // two entries (padded to 2^1)
    EXPECT_EQ(view(f, make_gif(s)), gif_result::OK);
    const auto& dac = f.machine->vga().dac.entries();
    EXPECT_EQ(std::vector<uint8_t>(dac.begin(), dac.begin() + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // Entry 2 keeps the mode set's default palette.
    EXPECT_EQ(dac[6], pc::vga_default_palette()[6]);
}

TEST(GifView, NoColourTableLeavesTheDefaultPalette)
{
    MachineFixture f;
    GifFileSpec s = picture(4, 1, {0, 1, 2, 3});
    s.global_table.clear();
    EXPECT_EQ(view(f, make_gif(s)), gif_result::OK);
    EXPECT_EQ(f.machine->vga().dac.entries(), pc::vga_default_palette());
    EXPECT_EQ(f.machine->vga().graphics_memory[3], 3);
}

TEST(GifView, InterlacedPictureAcrossBanks)
{
    // 640 x 480 uses mode 101h; rows 102, 204, ... cross a 64 KB bank and go pixel by pixel.
    for (const char* profile : {"vesa=64", "vesa=4"}) {
        SCOPED_TRACE(profile);
        MachineFixture f(profile);
        std::vector<uint8_t> rows = random_pixels(640 * 480, 256, 2);
        // The file holds the rows in interlace order.
        std::vector<uint8_t> stored;
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < 480; y += step)
                stored.insert(stored.end(), rows.begin() + y * 640, rows.begin() + y * 640 + 640);
        GifFileSpec s = picture(640, 480, {});
        s.interlaced = true;
        s.global_table.assign(768, 9);
        s.image_data = lzw_encode(stored, 8);
        EXPECT_EQ(view(f, make_gif(s)), gif_result::OK);
        EXPECT_EQ(f.machine->vga().height_px, 480);
        const auto& mem = f.machine->vga().graphics_memory;
        EXPECT_TRUE(std::equal(rows.begin(), rows.end(), mem.begin()));
    }
}

// GIF89a files put graphic control, comment, application and plain text extensions before
// their image: each is passed over, sub-block by sub-block, and the picture is the same.
TEST(GifView, ExtensionsBeforeTheImageArePassedOver)
{
    std::vector<uint8_t> px = random_pixels(64 * 40, 4, 7);
    const std::vector<uint8_t> plain = make_gif(picture(64, 40, px));
    GifFileSpec s = picture(64, 40, px);
    s.before_image = {
        0x21, 0xf9, 4, 0x05, 10, 0, 2, 0,                                       // graphic control
        0x21, 0xfe, 5, 'h', 'e', 'l', 'l', 'o', 3, 0x2c, 0x3b, 0x21, 0,         // comment, bytes that look like blocks
        0x21, 0xff, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',  // application: looping
        3, 1, 0, 0, 0,
        0x21, 0x01, 12, 0, 0, 0, 0, 8, 0, 8, 0, 8, 8, 1, 0, 2, 'H', 'i', 0,   // plain text
        0x21, 0x99, 0,                                                          // a label nobody knows, no data
    };
    MachineFixture with_blocks, without;
    ASSERT_EQ(view(with_blocks, make_gif(s)), gif_result::OK);
    ASSERT_EQ(view(without, plain), gif_result::OK);
    EXPECT_EQ(with_blocks.machine->vga().graphics_memory, without.machine->vga().graphics_memory);
    EXPECT_EQ(with_blocks.machine->vga().dac.entries(), without.machine->vga().dac.entries());
    EXPECT_EQ(with_blocks.machine->vga().width_px, 640);
}

TEST(GifView, ResultCodes)
{
    std::vector<uint8_t> px = random_pixels(64 * 40, 4, 3);
    std::vector<uint8_t> good = make_gif(picture(64, 40, px));
    std::vector<uint8_t> not_gif = good;
    not_gif[0] = 'J';
    GifFileSpec junk_block = picture(64, 40, px);
    junk_block.before_image = {0x21, 0xfe, 1, 'x', 0, 0x00};  // a comment, then a byte that starts no block
    GifFileSpec trailer_first = picture(64, 40, px);
    trailer_first.before_image = {0x3b};
    std::vector<uint8_t> cut_at_extension = make_gif(picture(64, 40, px));
    cut_at_extension.resize(13 + 12);
    cut_at_extension.insert(cut_at_extension.end(), {0x21, 0xff, 11, 'N', 'E', 'T'});
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    GifFileSpec big_code_size = picture(64, 40, px);
    big_code_size.image_data = {12, 2, 0xff, 0xff, 0};

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        uint8_t result;
        bool mode_set;
    };
    const Case cases[] = {
        {"good", good, gif_result::OK, true},
        {"not a GIF", not_gif, gif_result::NOT_GIF, false},
        {"a byte that starts no block", make_gif(junk_block), gif_result::NO_IMAGE_SEPARATOR, false},
        {"trailer before any image", make_gif(trailer_first), gif_result::NO_IMAGE, false},
        {"file ends inside an extension", cut_at_extension, gif_result::UNEXPECTED_END, false},
        {"file ends in the data", truncated, gif_result::UNEXPECTED_END, true},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 6), gif_result::UNEXPECTED_END, false},
        {"minimum code size 12", make_gif(big_code_size), gif_result::BAD_CODE_SIZE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        EXPECT_EQ(view(f, c.file), c.result);
        EXPECT_EQ(f.machine->vga().kind == pc::DisplayKind::linear8, c.mode_set);
    }

    MachineFixture f;
    gif_view(*f.program, "MISSING.GIF");
    EXPECT_EQ(f.program->viewer_result, gif_result::CANNOT_OPEN);

    MachineFixture none("vesa=none");
    EXPECT_EQ(view(none, good), gif_result::NO_VESA);
    EXPECT_EQ(none.machine->vga().kind, pc::DisplayKind::text);
}

TEST(GifView, EndToneClicks200HzWhenCleanAnd1100HzAfterAFault)
{
    std::vector<uint8_t> px = random_pixels(64 * 40, 4, 3);
    std::vector<uint8_t> good = make_gif(picture(64, 40, px));
    std::vector<uint8_t> cut(good.begin(), good.end() - 20);
    std::vector<uint8_t> not_gif = good;
    not_gif[1] = 'X';
    const std::tuple<const char*, std::vector<uint8_t>, int> cases[] = {
        {"clean", good, 200}, {"cut short", cut, 1100}, {"not a GIF", not_gif, 0}};
    for (const auto& [what, file, hz] : cases) {
        SCOPED_TRACE(what);
        MachineFixture f;
        std::vector<uint8_t> counts;
        std::vector<uint8_t> gates;
        f.machine->add_port(0x42, nullptr, [&](uint8_t v) { counts.push_back(v); });
        f.machine->add_port(0x61, nullptr, [&](uint8_t v) { gates.push_back(v); });
        const uint64_t frame = f.machine->frame();
        view(f, file);
        if (hz == 0) {
            EXPECT_TRUE(counts.empty());  // no tone before any picture
            continue;
        }
        ASSERT_EQ(counts.size(), 2u);
        EXPECT_EQ(counts[0] | (counts[1] << 8), 1193182 / hz);
        ASSERT_EQ(gates.size(), 2u);
        EXPECT_EQ(gates[0] & 3, 3);  // on
        EXPECT_EQ(gates[1] & 3, 0);  // and off at once
        EXPECT_EQ(f.machine->frame(), frame);
    }
}

TEST(GifView, PositionAndVersionDoNotMatter)
{
    std::vector<uint8_t> file = make_gif(picture(4, 2, {1, 2, 3, 0, 3, 2, 1, 0}));
    const size_t descriptor = 13 + 12;
    ASSERT_EQ(file[descriptor], 0x2c);
    file[descriptor + 1] = 10;  // Image Left
    file[descriptor + 3] = 5;   // Image Top
    file[4] = '7';              // GIF87a
    MachineFixture f;
    EXPECT_EQ(view(f, file), gif_result::OK);
    const auto& mem = f.machine->vga().graphics_memory;
    EXPECT_EQ(std::vector<uint8_t>(mem.begin(), mem.begin() + 4), (std::vector<uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(std::vector<uint8_t>(mem.begin() + 640, mem.begin() + 644), (std::vector<uint8_t>{3, 2, 1, 0}));
}

TEST(GifView, NameWithoutExtensionGetsDotGif)
{
    MachineFixture f;
    f.dir.write("ART.GIF", as_string(make_gif(picture(4, 1, {1, 2, 3, 0}))));
    gif_view(*f.program, "ART");
    EXPECT_EQ(f.program->viewer_result, gif_result::OK);
    EXPECT_EQ(f.machine->vga().graphics_memory[2], 3);
}

TEST(GifView, FullTableWarnsAfterDrawingThePicture)
{
    MachineFixture f;
    std::vector<uint8_t> px = random_pixels(400 * 300, 256, 4);
    GifFileSpec s = picture(400, 300, px);
    s.global_table.assign(768, 1);
    s.image_data = lzw_encode(px, 8, false);
    EXPECT_EQ(view(f, make_gif(s)), gif_result::TABLE_FULL);
    const auto& mem = f.machine->vga().graphics_memory;
    EXPECT_TRUE(std::equal(px.end() - 400, px.end(), mem.begin() + 299 * 640));
}

TEST(GifView, EveryCorpusFileViewsWithoutAFault)
{
    auto files = qmtest::corpus_files("gif");
    if (files.empty())
        GTEST_SKIP() << "no corpus";
    MachineFixture f;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        f.dir.write("VIEW.GIF", as_string(qmtest::read_bytes(path)));
        gif_view(*f.program, "VIEW.GIF");
        const uint8_t r = f.program->viewer_result;
        EXPECT_TRUE(r == 0 || (r >= 2 && r <= 9)) << int{r};
    }
}

}  // namespace
}  // namespace qm
