// --render of the text-art formats in modern mode: the whole picture, every column and row,
// in the cell size the file asks for, with its palette; PCBoard through its translator.
#include <gtest/gtest.h>

#include "host/render/render_picture.h"
#include "support/headless_run.h"
#include "textart/fixture.h"
#include "textart/xbin_decode.h"

namespace qm {
namespace {

TEST(TextArtRender, WideXbinWholeWithItsPaletteAndTallRows)
{
    // 130 x 40 cells: full blocks (DBh) whose colour is the row's number mod 16; the palette
    // gives colour i the red value 4i + 3.
    qmtest::Bytes f;
    f.text("XBIN").u8({0x1a}).u16(130).u16(40).u8({16, XBIN_FLAG_PALETTE | XBIN_FLAG_NON_BLINK});
    for (int i = 0; i < 16; ++i)
        f.u8({4 * i + 3, 0, 0});
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 130; ++c)
            f.u8({0xdb, r % 16});
    qmtest::TempDir dir;
    dir.write("WIDE.XB", std::string(f.v.begin(), f.v.end()));
    pc::Profile profile;
    profile.modern = true;
    host::RenderOutcome r = host::render_picture(dir.path().string(), "WIDE.XB", profile);
    ASSERT_TRUE(r.ok) << r.reason;
    ASSERT_EQ(r.picture.width, 130 * 9);
    ASSERT_EQ(r.picture.height, 40 * 16);
    for (int row : {0, 24, 25, 39})
        for (int column : {0, 79, 80, 129}) {
            const int x = column * 9 + 4, y = row * 16 + 8;
            const uint8_t index = r.picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(r.picture.width) + static_cast<size_t>(x)];
            EXPECT_EQ(r.picture.dac[index * 3u], 4 * (row % 16) + 3) << column << "," << row;
        }
}

TEST(TextArtRender, PcboardThroughItsTranslatorOnlyInModernMode)
{
    qmtest::TempDir dir;
    dir.write("COL.PCB", "@X1EHello\r\n");
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern);
        pc::Profile profile;
        profile.modern = modern;
        host::RenderOutcome r = host::render_picture(dir.path().string(), "COL.PCB", profile);
        ASSERT_TRUE(r.ok) << r.reason;
        // The H's left column (dot 1 of cell 0) is foreground: yellow in modern mode, else the
        // "@" code shows as text in light grey.
        const uint8_t index = r.picture.pixels[static_cast<size_t>(5) * static_cast<size_t>(r.picture.width) + 1];
        const bool yellow = r.picture.dac[index * 3u] == 63 && r.picture.dac[index * 3u + 1] == 63 &&
                            r.picture.dac[index * 3u + 2] == 21;
        EXPECT_EQ(yellow, modern);
    }
}

}  // namespace
}  // namespace qm
