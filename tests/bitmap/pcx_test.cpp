// The PCX decoder and viewer: runs never split, the 64,000-byte limit, the two checks, the
// palette at a quarter of its values, and the picture shown at once in mode 13h.
#include "bitmap/pcx_decode.h"
#include "bitmap/pcx_view.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <set>

#include "support/corpus.h"
#include "support/files.h"
#include "support/machine_fixture.h"
#include "support/program_process.h"

namespace qm {
namespace {

using qmtest::MachineFixture;

struct PcxSpec {
    uint8_t manufacturer = 10;
    uint8_t version = 5;
    uint8_t bits = 8;
    uint8_t planes = 1;
    uint16_t y_min = 0, y_max = 0;
    uint16_t x_max = 0;
    uint16_t bytes_per_line = 0;
};

std::vector<uint8_t> pcx_header(const PcxSpec& s)
{
    std::vector<uint8_t> h(128, 0);
    h[0] = s.manufacturer;
    h[1] = s.version;
    h[2] = 1;  // run-length
    h[3] = s.bits;
    h[8] = static_cast<uint8_t>(s.x_max);
    h[9] = static_cast<uint8_t>(s.x_max >> 8);
    h[6] = static_cast<uint8_t>(s.y_min);
    h[7] = static_cast<uint8_t>(s.y_min >> 8);
    h[10] = static_cast<uint8_t>(s.y_max);
    h[11] = static_cast<uint8_t>(s.y_max >> 8);
    h[65] = s.planes;
    h[66] = static_cast<uint8_t>(s.bytes_per_line);
    h[67] = static_cast<uint8_t>(s.bytes_per_line >> 8);
    return h;
}

// Encodes rows as a simple encoder would: runs of up to 63 within a row, literal bytes below
// C0h written as themselves.
std::vector<uint8_t> pcx_rows(const std::vector<uint8_t>& px, size_t bytes_per_line)
{
    std::vector<uint8_t> out;
    for (size_t row = 0; row < px.size(); row += bytes_per_line) {
        size_t end = std::min(px.size(), row + bytes_per_line);
        for (size_t i = row; i < end;) {
            size_t n = 1;
            while (i + n < end && n < 63 && px[i + n] == px[i])
                ++n;
            if (n > 1 || px[i] >= 0xc0)
                out.push_back(static_cast<uint8_t>(0xc0 | n));
            out.push_back(px[i]);
            i += n;
        }
    }
    return out;
}

std::vector<uint8_t> palette_block()
{
    std::vector<uint8_t> p = {12};
    for (int i = 0; i < 256; ++i) {
        p.push_back(static_cast<uint8_t>(255 - i));
        p.push_back(static_cast<uint8_t>(i));
        p.push_back(3);
    }
    return p;
}

std::vector<uint8_t> decode(const PcxSpec& s, const std::vector<uint8_t>& data, size_t* stored = nullptr)
{
    auto picture = std::make_unique<std::array<uint8_t, PCX_PICTURE_BYTES>>();
    picture->fill(0xee);
    std::vector<uint8_t> h = pcx_header(s);
    ByteFeed feed(data);
    size_t n = pcx_decode(feed, parse_pcx_header(h), *picture);
    if (stored)
        *stored = n;
    return {picture->begin(), picture->begin() + static_cast<long>(n)};
}

TEST(PcxDecode, RunHeadersAndLiterals)
{
    PcxSpec s{.y_max = 0, .bytes_per_line = 66};
    // C0h stores nothing and eats its value; FFh 7 stores sixty-three 7s; 5 and 6 are pixels.
    std::vector<uint8_t> out = decode(s, {0xc0, 9, 0xff, 7, 5, 0xc1, 0xc5, 6});
    std::vector<uint8_t> expected(63, 7);
    expected.insert(expected.end(), {5, 0xc5, 6});
    EXPECT_EQ(out, expected);
}

TEST(PcxDecode, RunCrossingTheRowEndIsStoredWholeAndShiftsTheRest)
{
    PcxSpec s{.y_max = 1, .bytes_per_line = 4};
    // Row 0: 1, then a run of 5 twos (three past the row's end); row 1: 3 3 3 3.
    std::vector<uint8_t> out = decode(s, {1, 0xc5, 2, 0xc4, 3, 9, 9});
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 2, 2, 2, 2, 3, 3, 3, 3}));
}

TEST(PcxDecode, StopsAt64000Bytes)
{
    std::vector<uint8_t> px(320 * 300);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>(i / 320);
    size_t stored = 0;
    std::vector<uint8_t> out = decode({.y_max = 299, .bytes_per_line = 320}, pcx_rows(px, 320), &stored);
    EXPECT_EQ(stored, PCX_PICTURE_BYTES);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), px.begin()));
    // A run that would pass the end is cut there.
    std::vector<uint8_t> runs(2 * 1016, 0);
    for (size_t i = 0; i < runs.size(); i += 2) {
        runs[i] = 0xff;
        runs[i + 1] = 1;
    }
    decode({.y_max = 0, .bytes_per_line = 65535}, runs, &stored);
    EXPECT_EQ(stored, PCX_PICTURE_BYTES);
}

TEST(PcxDecode, EndOfDataOrNoRowsEndsDecoding)
{
    size_t stored = 0;
    decode({.y_max = 199, .bytes_per_line = 320}, {1, 2, 0xc3}, &stored);
    EXPECT_EQ(stored, 2u);
    decode({.y_min = 5, .y_max = 4, .bytes_per_line = 320}, {1, 2, 3}, &stored);
    EXPECT_EQ(stored, 0u);
}

TEST(PcxDecode, HeaderCheck)
{
    EXPECT_TRUE(pcx_header_ok(parse_pcx_header(pcx_header({}))));
    EXPECT_FALSE(pcx_header_ok(parse_pcx_header(pcx_header({.version = 3}))));
    EXPECT_FALSE(pcx_header_ok(parse_pcx_header(pcx_header({.bits = 1, .planes = 4}))));
    EXPECT_FALSE(pcx_header_ok(parse_pcx_header(pcx_header({.manufacturer = 11}))));
    EXPECT_FALSE(pcx_header_ok(parse_pcx_header(std::vector<uint8_t>{10, 5})));
}

std::vector<uint8_t> pcx_file(const PcxSpec& s, const std::vector<uint8_t>& px, bool palette = true)
{
    std::vector<uint8_t> f = pcx_header(s);
    std::vector<uint8_t> rows = pcx_rows(px, s.bytes_per_line);
    f.insert(f.end(), rows.begin(), rows.end());
    if (palette) {
        std::vector<uint8_t> p = palette_block();
        f.insert(f.end(), p.begin(), p.end());
    }
    return f;
}

uint8_t view(MachineFixture& f, const std::vector<uint8_t>& file)
{
    f.dir.write("PIC.PCX", std::string(file.begin(), file.end()));
    return pcx_view(*f.program, "PIC.PCX");
}

TEST(PcxView, FullScreenPictureWithItsPaletteAtAQuarter)
{
    MachineFixture f;
    std::vector<uint8_t> px(64000);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>((i % 320) ^ (i / 320));
    const uint32_t heap_before = f.machine->runtime().heap().max_avail();
    EXPECT_EQ(view(f, pcx_file({.y_max = 199, .x_max = 319, .bytes_per_line = 320}, px)), pcx_result::OK);
    EXPECT_EQ(f.machine->video_bios().mode(), 0x13);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), f.machine->vga().graphics_memory.begin()));
    const auto& dac = f.machine->vga().dac.entries();
    EXPECT_EQ(dac[0], 63);           // 255 / 4
    EXPECT_EQ(dac[2], 0);            // 3 / 4
    EXPECT_EQ(dac[255 * 3 + 1], 63);
    EXPECT_EQ(dac[100 * 3 + 1], 25);
    EXPECT_EQ(f.machine->runtime().heap().max_avail(), heap_before);
}

TEST(PcxView, SmallPictureLeavesTheRestBlack)
{
    MachineFixture f;
    std::vector<uint8_t> px(320 * 100, 5);
    EXPECT_EQ(view(f, pcx_file({.y_max = 99, .bytes_per_line = 320}, px)), pcx_result::OK);
    const auto& mem = f.machine->vga().graphics_memory;
    EXPECT_EQ(mem[320 * 100 - 1], 5);
    EXPECT_EQ(mem[320 * 100], 0);
    // 640 bytes a row and 100 rows: each row spreads over two screen rows.
    MachineFixture wide;
    std::vector<uint8_t> wpx(640 * 100);
    for (size_t i = 0; i < wpx.size(); ++i)
        wpx[i] = static_cast<uint8_t>(i / 640);
    EXPECT_EQ(view(wide, pcx_file({.y_max = 99, .bytes_per_line = 640}, wpx)), pcx_result::OK);
    EXPECT_EQ(wide.machine->vga().graphics_memory[320 * 199], 99);
}

TEST(PcxView, EncodingByteIsNotLookedAt)
{
    MachineFixture f;
    std::vector<uint8_t> file = pcx_file({.y_max = 0, .bytes_per_line = 320}, std::vector<uint8_t>(320, 7));
    file[2] = 0;
    EXPECT_EQ(view(f, file), pcx_result::OK);
    EXPECT_EQ(f.machine->vga().graphics_memory[319], 7);
}

TEST(PcxView, ChecksAndTheirCodes)
{
    std::vector<uint8_t> px(320 * 10, 1);
    const PcxSpec good{.y_max = 9, .bytes_per_line = 320};
    PcxSpec version3 = good;
    version3.version = 3;
    PcxSpec planes4 = good;
    planes4.bits = 1;
    planes4.planes = 4;
    std::vector<uint8_t> no_marker = pcx_file(good, px);
    no_marker[no_marker.size() - 769] = 0;

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        uint8_t result;
    };
    const Case cases[] = {
        {"version 3 with a marker", pcx_file(version3, px), pcx_result::BAD_HEADER},
        {"16 colours with a marker", pcx_file(planes4, px), pcx_result::BAD_HEADER},
        {"16 colours without a marker", pcx_file(planes4, px, false), pcx_result::BAD_PALETTE},
        {"no palette marker", no_marker, pcx_result::BAD_PALETTE},
        {"shorter than a header", {10, 5, 1, 8}, pcx_result::BAD_PALETTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        const uint32_t heap_before = f.machine->runtime().heap().max_avail();
        EXPECT_EQ(view(f, c.file), c.result);
        EXPECT_EQ(f.machine->video_bios().mode(), 0x03);  // the display is untouched
        EXPECT_EQ(f.machine->runtime().heap().max_avail(), heap_before);
    }
    MachineFixture f;
    EXPECT_EQ(pcx_view(*f.program, "NONE.PCX"), pcx_result::BAD_PALETTE);
}

// Rows before the first run that crosses a row's end: from there on the viewer shows the rows
// shifted by the overshoot, where other decoders split the run.
size_t rows_before_split_run(const std::vector<uint8_t>& bytes, const PcxHeader& h, size_t rows)
{
    size_t p = PCX_HEADER_BYTES;
    for (size_t row = 0; row < rows; ++row) {
        size_t count = 0;
        while (count < h.bytes_per_line && p < bytes.size()) {
            uint8_t b = bytes[p++];
            count += (b & 0xc0) == 0xc0 ? (p++, b & 0x3f) : 1;
        }
        if (count != h.bytes_per_line)
            return row;
    }
    return rows;
}

TEST(PcxCorpus, EveryFileViewsOrGetsItsResultCode)
{
    const auto files = qmtest::corpus_files("pcx");
    if (files.empty())
        GTEST_SKIP() << "no PCX corpus at " << qmtest::corpus_dir();
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        MachineFixture f;
        EXPECT_LE(view(f, qmtest::read_bytes(path)), pcx_result::BAD_PALETTE);
    }
}

// The corpus files compared with ImageMagick when this test was written; fewer means a file
// the viewer showed before is now refused or drawn differently.
constexpr int PCX_FILES_COMPARED = 50;

TEST(PcxCorpus, PixelsAgreeWithImageMagick)
{
    const auto files = qmtest::corpus_files("pcx");
    if (files.empty())
        GTEST_SKIP() << "no PCX corpus at " << qmtest::corpus_dir();
    if (!qmtest::have_command("convert"))
        GTEST_SKIP() << "ImageMagick's convert is not installed: nothing to compare with";
    qmtest::CorpusTally tally;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        MachineFixture f;
        std::vector<uint8_t> bytes = qmtest::read_bytes(path);
        if (const uint8_t r = view(f, bytes); r != pcx_result::OK) {
            tally.left_out(path, r == pcx_result::BAD_PALETTE ? "no 256-colour palette block (\"Corrupt Palette\")"
                                                              : "not a PCX file to the viewer");
            continue;
        }
        PcxHeader h = parse_pcx_header(bytes);
        bool ok = false;
        auto rgb = qmtest::run_capture("convert " + qmtest::shell_quote(path.string()) + " -depth 8 rgb:- 2>/dev/null", &ok);
        const size_t w = size_t{h.x_max} - h.x_min + 1;
        const size_t rows = size_t{h.y_max} - h.y_min + 1;
        if (!ok) {
            tally.left_out(path, "ImageMagick cannot read it");
            continue;
        }
        if (rgb.size() != w * rows * 3) {
            tally.left_out(path, "ImageMagick's picture is not the header's " + std::to_string(w) + " x " +
                                     std::to_string(rows));
            continue;
        }
        const size_t same_rows = rows_before_split_run(bytes, h, rows);
        // ImageMagick takes some files' colours from elsewhere than the palette block (FMJ1001
        // shows colours that the block does not hold): those files cannot be compared.
        std::set<uint32_t> palette;
        for (size_t i = bytes.size() - 768; i + 2 < bytes.size(); i += 3)
            palette.insert(uint32_t{bytes[i]} << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
        bool from_palette = true;
        for (size_t i = 0; i + 2 < rgb.size() && from_palette; i += 3)
            from_palette = palette.count(uint32_t{rgb[i]} << 16 | rgb[i + 1] << 8 | rgb[i + 2]) != 0;
        if (!from_palette) {
            tally.left_out(path, "ImageMagick shows colours that the palette block does not hold");
            continue;
        }
        const auto& mem = f.machine->vga().graphics_memory;
        const auto& dac = f.machine->vga().dac.entries();
        int mismatches = 0;
        for (size_t y = 0; y < same_rows; ++y)
            for (size_t x = 0; x < w; ++x) {
                size_t at = y * h.bytes_per_line + x;
                if (at >= PCX_PICTURE_BYTES)
                    continue;
                for (size_t c = 0; c < 3; ++c)
                    mismatches += dac[mem[at] * 3u + c] != (rgb[(y * w + x) * 3 + c] >> 2);
            }
        EXPECT_EQ(mismatches, 0);
        tally.compared(path);
    }
    std::cout << tally.report();
    EXPECT_GE(tally.compared_count(), PCX_FILES_COMPARED) << tally.report();
}

}  // namespace
}  // namespace qm
