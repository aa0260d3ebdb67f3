// Every GIF of the corpus goes through the header stage and the decoder without a fault, and
// where the viewer shows a picture, its pixels and colours agree with ImageMagick's.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include "bitmap/gif_header.h"
#include "bitmap/gif_lzw.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/program_process.h"

namespace qm {
namespace {

struct Picture {
    uint8_t header_result = 0;
    uint8_t result = 0;
    uint16_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width x height indexes
    std::vector<bool> row_done;
    std::array<uint8_t, 768> table{};
};

std::unique_ptr<Picture> decode_file(const std::vector<uint8_t>& bytes)
{
    auto pic = std::make_unique<Picture>();
    auto gif = std::make_unique<GifState>();
    ByteFeed feed(bytes);
    pic->header_result = gif_read_header(*gif, feed);
    if (pic->header_result != 0)
        return pic;
    pic->width = gif->image_width();
    pic->height = gif->image_height();
    pic->table = gif->local_table_flag ? gif->local_table : gif->global_table;
    pic->pixels.assign(size_t{pic->width} * pic->height, 0);
    pic->row_done.assign(pic->height, false);
    LzwImage image{pic->width, pic->height, gif->interlaced};
    pic->result = lzw_decode_image(gif->tables, feed, image, [&](uint16_t row, std::span<const uint8_t> px) {
        if (row >= pic->height)
            return;
        std::copy(px.begin(), px.end(), pic->pixels.begin() + static_cast<long>(size_t{row} * pic->width));
        pic->row_done[row] = true;
    });
    return pic;
}

// Whether extension blocks stand between the colour table and the first image: the files
// that only passing over extensions lets the viewer show.
bool extension_before_image(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 13)
        return false;
    const uint8_t packed = bytes[10];
    const size_t after_table = 13 + ((packed & 0x80) ? 3u * (2u << (packed & 7)) : 0);
    return after_table < bytes.size() && bytes[after_table] == GIF_EXTENSION_INTRODUCER;
}

TEST(GifCorpus, EveryFileDecodesWithoutAFault)
{
    const auto files = qmtest::corpus_files("gif");
    if (files.empty())
        GTEST_SKIP() << "no GIF corpus at " << qmtest::corpus_dir();
    int shown = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        auto pic = decode_file(qmtest::read_bytes(f));
        EXPECT_TRUE(pic->header_result == 0 || pic->header_result == gif_result::NOT_GIF ||
                    pic->header_result == gif_result::NO_IMAGE_SEPARATOR ||
                    pic->header_result == gif_result::NO_IMAGE || pic->header_result == gif_result::UNEXPECTED_END);
        shown += pic->header_result == 0;
    }
    EXPECT_GT(shown, 0);
}

// The corpus files compared with ImageMagick when this test was written, the 34 with extension
// blocks before their image among them; fewer means a file the viewer showed before is now
// refused or decoded differently.
constexpr int GIF_FILES_COMPARED = 84;
constexpr int GIF_FILES_COMPARED_PAST_EXTENSIONS = 34;

TEST(GifCorpus, PixelsAgreeWithImageMagick)
{
    const auto files = qmtest::corpus_files("gif");
    if (files.empty())
        GTEST_SKIP() << "no GIF corpus at " << qmtest::corpus_dir();
    if (!qmtest::have_command("convert"))
        GTEST_SKIP() << "ImageMagick's convert is not installed: nothing to compare with";
    qmtest::CorpusTally tally;
    int compared_past_extensions = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        const auto bytes = qmtest::read_bytes(f);
        auto pic = decode_file(bytes);
        if (pic->header_result != 0) {
            tally.left_out(f, "the header stage refuses it with code " + std::to_string(pic->header_result));
            continue;
        }
        if (pic->width > GIF_ROW_BUFFER_PIXELS) {
            tally.left_out(f, std::to_string(pic->width) + " pixels wide, more than a row buffer holds");
            continue;
        }
        bool ok = false;
        auto rgb = qmtest::run_capture("convert " + qmtest::shell_quote(f.string() + "[0]") +
                                           " +repage -depth 8 rgb:- 2>/dev/null", &ok);
        if (!ok) {
            tally.left_out(f, "ImageMagick cannot read it");
            continue;
        }
        if (rgb.size() != size_t{pic->width} * pic->height * 3) {
            tally.left_out(f, "ImageMagick's first frame is not the image's " + std::to_string(pic->width) +
                                  " x " + std::to_string(pic->height));
            continue;
        }
        if (pic->result == 0 || pic->result == gif_result::TABLE_FULL) {
            EXPECT_EQ(std::count(pic->row_done.begin(), pic->row_done.end(), false), 0);
        }
        int mismatches = 0;
        for (size_t y = 0; y < pic->height; ++y) {
            if (!pic->row_done[y])
                continue;
            for (size_t x = 0; x < pic->width; ++x) {
                size_t i = y * pic->width + x;
                uint8_t index = pic->pixels[i];
                for (size_t c = 0; c < 3; ++c)
                    mismatches += (pic->table[index * 3u + c] >> 2) != (rgb[i * 3 + c] >> 2);
            }
        }
        EXPECT_EQ(mismatches, 0);
        tally.compared(f);
        compared_past_extensions += extension_before_image(bytes);
    }
    std::cout << tally.report() << "(" << compared_past_extensions
              << " of those compared have extension blocks before their image)\n";
    EXPECT_GE(tally.compared_count(), GIF_FILES_COMPARED) << tally.report();
    EXPECT_GE(compared_past_extensions, GIF_FILES_COMPARED_PAST_EXTENSIONS);
}

}  // namespace
}  // namespace qm
