/*
 * Tests drive the Graph library through FakeGraphDevice, which keeps the video mode, palette
 * registers and a 640 x 480 byte-per-pixel screen in plain memory, so each test draws with Graph
 * calls and then reads pixels back with at() or count(). Most tests build a GraphFixture, which
 * registers the built-in EGA/VGA driver image and runs InitGraph, leaving colour 15 as the drawing
 * colour. The setup tests build a bare Graph instead, so they can see what happens before a driver
 * is registered. Expected pixels, bytes and error codes are worked out by hand from bit patterns
 * and coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "data/vga_fonts.h"
#include "fake_graph_device.h"

namespace {

using pc::Graph;
using test::FakeGraphDevice;
using test::GraphFixture;

TEST(GraphSetup, InitGraphSetsMode12hWithTheDefaults)
{
    GraphFixture f;
    EXPECT_EQ(f.graph.GraphResult(), pc::gr::OK);
    EXPECT_TRUE(f.graph.active());
    EXPECT_EQ(f.device.mode, 0x12);
    // InitGraph is expected to write this table into the sixteen registers through
    // set_palette_register.
    const std::array<uint8_t, 16> ega = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    EXPECT_EQ(f.device.palette, ega);
    EXPECT_EQ(f.graph.GetColor(), 15);
    // After InitGraph the viewport covers the whole screen, 0..639 by 0..479, with clipping on.
    pc::ViewPortType view;
    f.graph.GetViewSettings(view);
    EXPECT_EQ(view.x2, 639);
    EXPECT_EQ(view.y2, 479);
    EXPECT_TRUE(view.clip);
    pc::TextSettingsType text;
    f.graph.GetTextSettings(text);
    EXPECT_EQ(text.font, 0);
    EXPECT_EQ(text.char_size, 1);
    EXPECT_EQ(text.horiz, 0);
    // Vertical justification 2 puts the top of the text at the given y, which the justification
    // and stroked-font tests rely on.
    EXPECT_EQ(text.vert, 2);
    pc::FillSettingsType fill;
    f.graph.GetFillSettings(fill);
    EXPECT_EQ(fill.pattern, 1);
    EXPECT_EQ(fill.color, 15);
    f.graph.CloseGraph();
    // The fake device started in mode 3, so CloseGraph must put back the mode that was there
    // before InitGraph.
    EXPECT_EQ(f.device.mode, 3);
    EXPECT_FALSE(f.graph.active());
}

TEST(GraphSetup, InitGraphFailsWithoutARegisteredDriver)
{
    FakeGraphDevice device;
    Graph graph(device);
    // No driver image is registered, so InitGraph has to fail before it sets a mode; mode_sets
    // staying empty shows that.
    int driver = 9, mode = 2;
    graph.InitGraph(driver, mode, "");
    int result = graph.GraphResult();
    EXPECT_EQ(result, pc::gr::FILE_NOT_FOUND);
    EXPECT_EQ(graph.GraphErrorMsg(result), "Device driver file not found (EGAVGA.BGI)");
    EXPECT_EQ(graph.GraphResult(), 0) << "reading the result clears it";
    EXPECT_TRUE(device.mode_sets.empty());
}

TEST(GraphSetup, RegisterRefusesAForeignImageAndInitRefusesOtherModes)
{
    FakeGraphDevice device;
    Graph graph(device);
    // Four bytes that are not a driver image: registration must return a negative handle and set
    // INVALID_DRIVER.
    const uint8_t junk[] = {'M', 'Z', 0, 0};
    EXPECT_LT(graph.RegisterBGIdriver(junk), 0);
    EXPECT_EQ(graph.GraphResult(), pc::gr::INVALID_DRIVER);
    EXPECT_GE(graph.RegisterBGIdriver(pc::egavga_driver_image()), 0);
    int driver = 9, mode = 1;
    // A registered driver still rejects mode 1; only the mode the fixture uses is accepted.
    graph.InitGraph(driver, mode, "");
    EXPECT_EQ(graph.GraphResult(), pc::gr::INVALID_MODE);
}

TEST(GraphSetup, DetectGraphFollowsTheAdapter)
{
    // Each pair is (adapter the device reports, driver DetectGraph must return); the negative
    // entry shows that a failure code passes through unchanged.
    const std::pair<int, int> cases[] = {{9, 9}, {3, 3}, {1, 1}, {-2, -2}};
    for (auto [adapter, expected] : cases) {
        FakeGraphDevice device;
        device.adapter = adapter;
        Graph graph(device);
        int driver = 0, mode = 0;
        graph.DetectGraph(driver, mode);
        EXPECT_EQ(driver, expected) << adapter;
    }
}

TEST(GraphSetup, ErrorMessagesForEveryCode)
{
    FakeGraphDevice device;
    Graph graph(device);
    // The last two entries are codes with no message of their own, which come back as "Graphics
    // error (n)".
    const std::pair<int, const char*> cases[] = {
        {0, "No error"},
        {-1, "(BGI) graphics not installed"},
        {-2, "Graphics hardware not detected"},
        {-3, "Device driver file not found (EGAVGA.BGI)"},
        {-4, "Invalid device driver file (EGAVGA.BGI)"},
        {-5, "Not enough memory to load driver"},
        {-6, "Out of memory in scan fill"},
        {-7, "Out of memory in flood fill"},
        {-9, "Not enough memory to load font"},
        {-10, "Invalid graphics mode for selected driver"},
        {-11, "Graphics error"},
        {-12, "Graphics I/O error"},
        {-14, "Invalid font number"},
        {-18, "Invalid version"},
        {-15, "Graphics error (-15)"},
        {7, "Graphics error (7)"},
    };
    for (auto [code, text] : cases)
        EXPECT_EQ(graph.GraphErrorMsg(code), text) << code;
}

TEST(GraphLines, LineStylesRepeatTheirSixteenBitPattern)
{
    // Pixel i of the line uses bit 15 - i % 16, so the highest bit comes first; for 0xcccc, pixels
    // 0 and 1 are lit and 2 and 3 are dark. Forty pixels cover two and a half periods, which shows
    // the pattern starting over.
    const std::pair<int, uint16_t> styles[] = {{0, 0xffff}, {1, 0xcccc}, {2, 0xfc78}, {3, 0xf8f8}};
    for (auto [style, bits] : styles) {
        GraphFixture f;
        f.graph.SetLineStyle(style, 0, 1);
        f.graph.Line(10, 20, 10 + 39, 20);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(f.at(10 + i, 20), ((bits >> (15 - i % 16)) & 1) ? 15 : 0) << style << " " << i;
    }
    GraphFixture f;
    // Style 4 takes the user pattern; 0x8001 lights only the first and last of sixteen pixels, so
    // a 16-pixel line from x 0 to 15 lights both ends.
    f.graph.SetLineStyle(4, 0x8001, 1);
    f.graph.Line(0, 0, 15, 0);
    EXPECT_EQ(f.at(0, 0), 15);
    EXPECT_EQ(f.at(1, 0), 0);
    EXPECT_EQ(f.at(15, 0), 15);
}

TEST(GraphLines, BresenhamStepsOncePerColumnAndThickLinesAreThreeWide)
{
    GraphFixture f;
    // The slope is 3/9, so x is the major axis and each of the ten columns must get exactly one
    // lit pixel among rows 0..5.
    f.graph.Line(0, 0, 9, 3);
    for (int x = 0; x <= 9; ++x) {
        int lit = 0;
        for (int y = 0; y < 6; ++y)
            lit += f.at(x, y) == 15;
        EXPECT_EQ(lit, 1) << x;
    }
    EXPECT_EQ(f.at(0, 0), 15);
    EXPECT_EQ(f.at(9, 3), 15);
    // Thickness 3 on a horizontal line adds the rows above and below, giving rows 99..101 and
    // nothing at 102.
    f.graph.SetLineStyle(0, 0, 3);
    f.graph.Line(100, 100, 120, 100);
    EXPECT_EQ(f.at(110, 99), 15);
    EXPECT_EQ(f.at(110, 100), 15);
    EXPECT_EQ(f.at(110, 101), 15);
    EXPECT_EQ(f.at(110, 102), 0);
}

TEST(GraphLines, ViewportClipsAndOffsets)
{
    GraphFixture f;
    f.graph.SetViewPort(100, 100, 199, 149, true);
    // Coordinates are relative to the viewport, so viewport y 10 is screen row 110. Clipping keeps
    // only screen columns 100..199, which makes count(15) exactly 100.
    f.graph.Line(-50, 10, 500, 10);
    EXPECT_EQ(f.at(99, 110), 0);
    EXPECT_EQ(f.at(100, 110), 15);
    EXPECT_EQ(f.at(199, 110), 15);
    EXPECT_EQ(f.at(200, 110), 0);
    EXPECT_EQ(f.device.count(15), 100);
    // Without clipping the same origin still applies, so viewport x -50 lands on screen column 50,
    // and drawing goes on to the screen's last column, 639.
    f.graph.SetViewPort(100, 100, 199, 149, false);
    f.graph.Line(-50, 20, 800, 20);
    EXPECT_EQ(f.at(50, 120), 15);
    EXPECT_EQ(f.at(639, 120), 15);
}

TEST(GraphLines, ViewportRefusalsKeepThePreviousOne)
{
    // Each rectangle breaks one rule: a negative corner, a right edge past 639, a bottom past 479,
    // or a first corner beyond the second.
    const int refused[][4] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 640, 10},
                              {0, 0, 10, 480}, {20, 0, 10, 10}, {0, 20, 10, 10}};
    for (const auto& r : refused) {
        GraphFixture f;
        f.graph.SetViewPort(5, 5, 50, 50, true);
        f.graph.SetViewPort(r[0], r[1], r[2], r[3], true);
        EXPECT_EQ(f.graph.GraphResult(), pc::gr::ERROR);
        pc::ViewPortType view;
        f.graph.GetViewSettings(view);
        EXPECT_EQ(view.x1, 5);
        EXPECT_EQ(view.y2, 50);
    }
}

TEST(GraphLines, XorTwiceRestoresThePicture)
{
    GraphFixture f;
    f.graph.SetFillStyle(1, 5);
    f.graph.Bar(0, 0, 50, 50);
    std::vector<uint8_t> before = f.device.pixels;
    // Write mode 1 XORs the line colour into the screen; at (0, 6) the bar's 5 becomes 5 ^ 12 = 9,
    // and drawing the same line again undoes it.
    f.graph.SetWriteMode(1);
    f.graph.SetColor(12);
    f.graph.Line(-5, 3, 80, 47);
    EXPECT_EQ(f.at(0, 6), 5 ^ 12);
    f.graph.Line(-5, 3, 80, 47);
    EXPECT_EQ(f.device.pixels, before);
}

// Every pixel of the outline has its mirror images across both axes and, for circles, the
// diagonal; filling the inside leaves the outside untouched, so the outline is closed.
TEST(GraphArcs, CirclesAreSymmetricAndClosed)
{
    // Every radius from 1 to 39, then 40, 49, 58 and so on in steps of 9, and finally 239, the
    // largest radius that stays on screen above and below the centre row 240.
    std::vector<int> radii;
    for (int r = 1; r < 239; r += r < 40 ? 1 : 9)
        radii.push_back(r);
    radii.push_back(239);
    for (int r : radii) {
        GraphFixture f;
        const int cx = 320, cy = 240;
        f.graph.Circle(cx, cy, r);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                if (f.at(x, y) != 15)
                    continue;
                int dx = x - cx, dy = y - cy;
                ASSERT_EQ(f.at(cx - dx, cy + dy), 15) << r;
                ASSERT_EQ(f.at(cx + dx, cy - dy), 15) << r;
                ASSERT_EQ(f.at(cx + dy, cy + dx), 15) << r;
            }
        EXPECT_EQ(f.at(cx + r, cy), 15);
        EXPECT_EQ(f.at(cx, cy - r), 15);
        // Radius 1 is only checked for symmetry and its end points; the fill check starts at
        // radius 2.
        if (r < 2)
            continue;
        f.graph.SetFillStyle(1, 4);
        // The fill stops at colour 15, so a background corner pixel and the pixel just outside the
        // rightmost point prove the outline has no gap.
        f.graph.FloodFill(cx, cy, 15);
        EXPECT_EQ(f.at(cx, cy), 4);
        EXPECT_EQ(f.at(0, 0), 0) << "fill leaked out of radius " << r;
        EXPECT_EQ(f.at(cx + r + 1, cy), 0);
    }
}

TEST(GraphArcs, EllipsesCloseWithoutGaps)
{
    // Wide, tall, tiny and one-pixel-high ellipses; a gap anywhere in the outline would let the
    // fill reach (0, 0).
    const int radii[][2] = {{200, 30}, {30, 200}, {7, 3}, {300, 1}};
    for (const auto& r : radii) {
        GraphFixture f;
        f.graph.Ellipse(320, 240, 0, 360, r[0], r[1]);
        f.graph.SetFillStyle(1, 2);
        f.graph.FloodFill(320, 240, 15);
        EXPECT_EQ(f.at(0, 0), 0) << r[0] << "x" << r[1];
        EXPECT_EQ(f.at(320 + r[0], 240), 15);
        EXPECT_EQ(f.at(320, 240 - r[1]), 15);
    }
}

TEST(GraphArcs, AnglesRunFromTheSmallerToTheLarger)
{
    GraphFixture f;
    // Angles count anticlockwise from the right with 90 at the top (y 60 is above the centre), and
    // a start larger than the end is drawn from 90 to 270, which is the left half.
    f.graph.Arc(100, 100, 270, 90, 40);  // the left half
    EXPECT_EQ(f.at(60, 100), 15);
    EXPECT_EQ(f.at(140, 100), 0);
    EXPECT_EQ(f.at(100, 60), 15);
    EXPECT_EQ(f.at(100, 140), 15);
    // With 360 read as 0 the arc covers 0..90, so the right and top points are lit and the left
    // one is not.
    f.graph.Arc(300, 100, 360 + 0, 90, 40);  // 360 counts as 0 when it is the start
    EXPECT_EQ(f.at(340, 100), 15);
    EXPECT_EQ(f.at(300, 60), 15);
    EXPECT_EQ(f.at(260, 100), 0);
    f.graph.Arc(500, 100, 0, 360, 40);  // an end of exactly 360 is the whole circle
    EXPECT_EQ(f.at(460, 100), 15);
    EXPECT_EQ(f.at(500, 140), 15);
}

TEST(GraphArcs, PieSliceFillsTheSliceAndOutlinesIt)
{
    GraphFixture f;
    f.graph.SetFillStyle(1, 3);
    // The 0..90 slice is the upper-right quadrant: (220, 180) lies inside and gets the fill
    // colour, while the arc and both radii are outlined in the drawing colour 15.
    f.graph.PieSlice(200, 200, 0, 90, 50);
    EXPECT_EQ(f.at(220, 180), 3);
    EXPECT_EQ(f.at(180, 180), 0);
    EXPECT_EQ(f.at(220, 220), 0);
    EXPECT_EQ(f.at(250, 200), 15);
    EXPECT_EQ(f.at(200, 150), 15);
    EXPECT_EQ(f.at(230, 200), 15) << "radius along 0 degrees";
    EXPECT_EQ(f.at(200, 170), 15) << "radius along 90 degrees";
}

TEST(GraphArcs, FillEllipseMeetsItsOutline)
{
    GraphFixture f;
    f.graph.SetColor(1);
    f.graph.SetFillStyle(1, 6);
    f.graph.FillEllipse(320, 240, 90, 40);
    // Inside: fill or outline, never background; outside: background.
    for (int y = 200; y <= 280; ++y)
        for (int x = 230; x <= 410; ++x) {
            // t is the normalised ellipse equation; the band from 0.9 to 1.1 is left unchecked so
            // the outline's rounding does not fail the test.
            double t = std::pow((x - 320) / 90.0, 2) + std::pow((y - 240) / 40.0, 2);
            if (t < 0.9) {
                ASSERT_NE(f.at(x, y), 0) << x << "," << y;
            }
            if (t > 1.1) {
                ASSERT_EQ(f.at(x, y), 0) << x << "," << y;
            }
        }
}

TEST(GraphFills, PredefinedPatternsAreAnchoredToTheScreen)
{
    GraphFixture f;
    // The pattern is anchored to the screen: the row is y mod 8, and bit 7 - x mod 8 picks the
    // column. At (8, 5) the row is 5 (0x88) and the bit is 7, which is set; at (5, 5) it is bit 2,
    // which is clear.
    f.graph.SetFillStyle(7, 9);  // light hatch: FF 88 88 88
    f.graph.Bar(3, 3, 20, 12);
    EXPECT_EQ(f.at(5, 5), 0);
    EXPECT_EQ(f.at(8, 5), 9);   // 0x88: bits 7 and 3
    EXPECT_EQ(f.at(12, 5), 9);
    EXPECT_EQ(f.at(5, 4), 9);   // row 4: FF
    EXPECT_EQ(f.at(5, 8), 9);   // row 0 of the next period: FF
    EXPECT_EQ(f.at(2, 8), 0) << "outside the bar";
    // Pattern 12 is refused with ERROR and the previous pattern, 7, stays in force.
    f.graph.SetFillStyle(12, 1);
    EXPECT_EQ(f.graph.GraphResult(), pc::gr::ERROR);
    pc::FillSettingsType fill;
    f.graph.GetFillSettings(fill);
    EXPECT_EQ(fill.pattern, 7);
    f.graph.SetFillPattern({0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}, 16);
    f.graph.GetFillSettings(fill);
    EXPECT_EQ(fill.pattern, 7) << "colour 16 is refused";
    f.graph.SetFillPattern({0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}, 14);
    // Column 100 mod 8 = 4 selects bit 3 and row 100 mod 8 = 4 selects 0xAA, so (100, 100) is lit;
    // column 101 uses bit 2, which is clear in 0xAA and set in 0x55.
    f.graph.Bar(100, 100, 101, 101);
    EXPECT_EQ(f.at(100, 100), 14);  // row 4 (AA), bit 3
    EXPECT_EQ(f.at(101, 100), 0);
    EXPECT_EQ(f.at(100, 101), 0);   // row 5 (55), bit 3
    EXPECT_EQ(f.at(101, 101), 14);
}

TEST(GraphFills, FloodFillStopsAtDiagonalBordersAndLeavesNoHoles)
{
    GraphFixture f;
    // The closed diamond's edges lie where |dx| + |dy| = 90. Pixels with d below 90 must be filled
    // and pixels with d above 91 untouched; the band in between holds the outline.
    const pc::PointType diamond[] = {{100, 10}, {190, 100}, {100, 190}, {10, 100}, {100, 10}};
    f.graph.DrawPoly(diamond);
    f.graph.SetFillStyle(1, 2);
    f.graph.FloodFill(100, 100, 15);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            int d = std::abs(x - 100) + std::abs(y - 100);
            if (d < 90) {
                ASSERT_EQ(f.at(x, y), 2) << x << "," << y;
            }
            if (d > 91) {
                ASSERT_EQ(f.at(x, y), 0) << x << "," << y;
            }
        }
}

TEST(GraphFills, FloodFillWithThePatternInTheBorderColourEnds)
{
    GraphFixture f;
    f.graph.Rectangle(10, 10, 60, 60);
    // The fill colour equals the border colour, so the fill must still finish and stay inside the
    // box. The 49 x 49 interior has 2401 pixels, and integer half plus one gives the expected 1201
    // lit.
    f.graph.SetFillStyle(9, 15);  // the fill colour equals the border colour
    f.graph.FloodFill(30, 30, 15);
    EXPECT_EQ(f.at(70, 70), 0);
    int filled = 0;
    for (int y = 11; y < 60; ++y)
        for (int x = 11; x < 60; ++x)
            filled += f.at(x, y) == 15;
    EXPECT_EQ(filled, 49 * 49 / 2 + 1);
}

TEST(GraphFills, FillPolyFillsInsideAndOutlines)
{
    GraphFixture f;
    f.graph.SetColor(1);
    f.graph.SetFillStyle(1, 4);
    // The closing side runs from (10, 10) back to (0, 10) along row 10 and must be outlined in
    // colour 1. (8, 7) is inside the triangle, and (2, 2) lies on the far side of the hypotenuse x
    // + y = 10.
    const pc::PointType triangle[] = {{0, 10}, {10, 0}, {10, 10}};
    f.graph.FillPoly(triangle);
    EXPECT_EQ(f.at(0, 10), 1);
    EXPECT_EQ(f.at(5, 10), 1) << "the closing side is outlined";
    EXPECT_EQ(f.at(8, 7), 4);
    EXPECT_EQ(f.at(2, 2), 0);
}

TEST(GraphImages, BlockLayoutIsPlanesThreeToZero)
{
    GraphFixture f;
    f.graph.PutPixel(0, 0, 1);
    f.graph.PutPixel(1, 0, 2);
    f.graph.PutPixel(2, 0, 8);
    f.graph.PutPixel(9, 0, 15);
    // Ten pixels need 2 bytes per plane row, so 4 header bytes + 4 planes x 2 bytes + 2 = 14.
    // Colour 15 at x 9 sets bit 6 of every plane's second byte (0x40).
    EXPECT_EQ(Graph::ImageSize(0, 0, 9, 0), 6 + 4 * 2);
    std::vector<uint8_t> block(Graph::ImageSize(0, 0, 9, 0));
    f.graph.GetImage(0, 0, 9, 0, block);
    const std::vector<uint8_t> expected = {
        9, 0, 0, 0,       // width - 1, height - 1
        0x20, 0x40,       // plane 3: colour 8 at x 2, colour 15 at x 9
        0x00, 0x40,       // plane 2
        0x40, 0x40,       // plane 1: colour 2 at x 1
        0x80, 0x40,       // plane 0: colour 1 at x 0
        0, 0};            // the two bytes ImageSize counts beyond the block
    EXPECT_EQ(block, expected);
    // The whole screen needs 4 x 80 x 480 bytes, far over 64 KB, so ImageSize returns 0.
    EXPECT_EQ(Graph::ImageSize(0, 0, 639, 479), 0) << "a block of 64 KB or more";
    // A single pixel: 4 header bytes + 4 planes x 1 byte + 2 = 10.
    EXPECT_EQ(Graph::ImageSize(5, 5, 5, 5), 10);
}

TEST(GraphImages, PutModesCombineWithTheScreen)
{
    struct Case {
        int mode;
        uint8_t (*op)(uint8_t dest, uint8_t src);
    };
    // Mode 0 copies, 1 XORs, 2 ORs, 3 ANDs, and 4 writes the inverted source masked to four bits;
    // the destination row holds the complement of each source colour.
    const Case cases[] = {
        {0, [](uint8_t, uint8_t s) { return s; }},
        {1, [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(d ^ s); }},
        {2, [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(d | s); }},
        {3, [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(d & s); }},
        {4, [](uint8_t, uint8_t s) { return static_cast<uint8_t>(~s & 15); }},
    };
    for (const Case& c : cases) {
        GraphFixture f;
        for (int x = 0; x < 16; ++x) {
            f.graph.PutPixel(x, 0, x);              // source: every colour
            f.graph.PutPixel(100 + x, 50, 15 - x);  // destination
        }
        std::vector<uint8_t> block(Graph::ImageSize(0, 0, 15, 0));
        f.graph.GetImage(0, 0, 15, 0, block);
        f.graph.PutImage(100, 50, block, c.mode);
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(f.at(100 + x, 50), c.op(static_cast<uint8_t>(15 - x), static_cast<uint8_t>(x)))
                << "mode " << c.mode << " x " << x;
    }
}

TEST(GraphImages, PutImageChecksTheScreenEdges)
{
    GraphFixture f;
    f.graph.SetFillStyle(1, 7);
    f.graph.Bar(0, 0, 9, 9);
    std::vector<uint8_t> block(Graph::ImageSize(0, 0, 9, 9));
    f.graph.GetImage(0, 0, 9, 9, block);
    f.graph.ClearDevice();
    // 631 + 10 - 1 = 640 passes the last column, and negative positions are also refused; each
    // refused block draws nothing at all.
    f.graph.PutImage(631, 0, block, 0);  // would pass column 639
    f.graph.PutImage(-1, 0, block, 0);
    f.graph.PutImage(0, -1, block, 0);
    EXPECT_EQ(f.device.count(7), 0);
    // Columns 630..639 fit exactly, but only rows 475..479 are on screen, so 10 x 5 = 50 pixels
    // appear.
    f.graph.PutImage(630, 475, block, 0);  // cut at the bottom
    EXPECT_EQ(f.device.count(7), 10 * 5);
    // The viewport does not clip: the block is placed relative to it but drawn whole.
    f.graph.SetViewPort(100, 100, 104, 104, true);
    f.graph.PutImage(0, 0, block, 0);
    EXPECT_EQ(f.at(109, 109), 7);
    // A block cut short draws the rows it holds.
    f.graph.SetViewPort(0, 0, 639, 479, true);
    // Keeps the header and 3 rows of 4 planes x 2 bytes, so only rows 300..302 are drawn.
    std::vector<uint8_t> short_block(block.begin(), block.begin() + 4 + 3 * 4 * 2);
    f.graph.PutImage(300, 300, short_block, 0);
    EXPECT_EQ(f.at(300, 302), 7);
    EXPECT_EQ(f.at(300, 303), 0);
}

TEST(GraphText, BitmapFontAtEverySizeAndDirection)
{
    for (int size : {1, 2, 3, 10}) {
        for (int direction : {0, 1}) {
            GraphFixture f;
            f.graph.SetTextStyle(0, direction, size);
            // The bitmap font is 8 x 8 scaled by size, so two characters are 16 * size wide in
            // either direction.
            EXPECT_EQ(f.graph.TextWidth("AB"), 16 * size);
            EXPECT_EQ(f.graph.TextHeight("AB"), 8 * size);
            f.graph.OutTextXY(20, 20, "A");
            const uint8_t* glyph = &data::VGA_FONT_8X8['A' * 8];
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 8; ++col) {
                    bool on = (glyph[row] >> (7 - col)) & 1;
                    // Direction 1 turns the glyph anticlockwise: glyph row becomes x and column
                    // col becomes y = 7 - col.
                    int x = direction == 0 ? col : row;
                    int y = direction == 0 ? row : 7 - col;
                    // Checks one pixel per scaled cell, the top-right one, at offset size - 1
                    // across and 0 down.
                    EXPECT_EQ(f.at(20 + x * size + size - 1, 20 + y * size), on ? 15 : 0)
                        << size << " " << direction << " " << row << "," << col;
                }
        }
    }
}

TEST(GraphText, JustificationAndClippedCharacters)
{
    GraphFixture f;
    f.graph.SetTextJustify(2, 0);  // right, bottom
    // Right and bottom justification end the two 8-pixel blocks just before (100, 100), so they
    // cover x 84..99 and y 92..99.
    f.graph.OutTextXY(100, 100, "\xdb\xdb");  // full blocks
    EXPECT_EQ(f.at(84, 92), 15);
    EXPECT_EQ(f.at(99, 99), 15);
    EXPECT_EQ(f.at(100, 99), 0);
    EXPECT_EQ(f.at(84, 91), 0);
    f.graph.ClearDevice();
    f.graph.SetTextJustify(0, 2);
    f.graph.SetViewPort(0, 0, 20, 20, true);
    // The characters occupy columns 0..7, 8..15 and 16..23; the third would cross the viewport's
    // right edge at 20, so all of it is skipped rather than cut.
    f.graph.OutTextXY(0, 0, "\xdb\xdb\xdb");  // the third character does not fit
    EXPECT_EQ(f.at(15, 0), 15);
    EXPECT_EQ(f.at(16, 0), 0);
    EXPECT_EQ(f.at(20, 0), 0);
}

// A one-character stroked font: 'A' is a move to (0, 0) and a stroke to (10, 10), 12 wide,
// capitals 10 high.
std::vector<uint8_t> tiny_chr()
{
    std::vector<uint8_t> f = {'P', 'K', 8, 8, 'B', 'G', 'I', ' ', 't', 0x1a};
    f.push_back(0x80);  // header size
    f.push_back(0x00);
    // Zero-fills up to 0x80, so the stroke header starts at the offset the header-size field
    // gives.
    f.resize(0x80, 0);
    const uint8_t stroke_header[] = {
        '+', 1, 0,      // stroked; one character
        0, 'A',         // unused; first character
        0x13, 0,        // strokes at +13h
        0, 10, 0, 0xfd, // scan flag; capital top 10, baseline 0, descender -3
        'T', 'E', 'S', 'T', 0,
        0, 0,           // offset of 'A'
        12,             // width of 'A'
        0x80, 0x00,     // move to (0, 0)
        0x8a, 0x8a,     // draw to (10, 10)
        0x00, 0x00};    // end
    f.insert(f.end(), std::begin(stroke_header), std::end(stroke_header));
    return f;
}

TEST(GraphText, StrokedFontLoadsFromItsFile)
{
    GraphFixture f;
    // Font 1 is read from TRIP.CHR through the device's file map.
    f.device.files["TRIP.CHR"] = tiny_chr();
    f.graph.SetTextStyle(1, 0, 4);
    EXPECT_EQ(f.graph.GraphResult(), pc::gr::OK);
    // Size 4 draws at the font's own scale, so two 12-wide characters measure 24, and the height
    // is the capital top, 10.
    EXPECT_EQ(f.graph.TextWidth("AA"), 24);
    EXPECT_EQ(f.graph.TextHeight("A"), 10);
    f.graph.OutTextXY(100, 100, "A");
    // Top justification puts the capital top at y 100 and the baseline at y 110; with y pointing
    // up in the font, (0, 0) maps to (100, 110) and (10, 10) maps to (110, 100), an 11-pixel
    // diagonal.
    EXPECT_EQ(f.at(100, 110), 15);
    EXPECT_EQ(f.at(105, 105), 15);
    EXPECT_EQ(f.at(110, 100), 15);
    EXPECT_EQ(f.device.count(15), 11);
    // Size 8 scales by 5:2, so the width of 12 becomes 12 * 5 / 2 = 30.
    f.graph.SetTextStyle(1, 0, 8);  // 5:2
    EXPECT_EQ(f.graph.TextWidth("A"), 30);
}

TEST(GraphText, UnusableFontsFallBackToTheBuiltInOne)
{
    struct Case {
        int font;
        bool file_present;
        int result;
    };
    // A missing file, a bad file and an out-of-range font number each give their own code, and
    // each falls back to font 0 at size 1.
    const Case cases[] = {{3, false, pc::gr::FONT_NOT_FOUND},
                          {1, true, pc::gr::INVALID_FONT},
                          {11, false, pc::gr::INVALID_FONT_NUM}};
    for (const Case& c : cases) {
        GraphFixture f;
        if (c.file_present)
            f.device.files["TRIP.CHR"] = {'P', 'K', 8, 8, 'x', 0x1a, 0x80, 0};
        f.graph.SetTextStyle(c.font, 1, 5);
        int result = f.graph.GraphResult();
        EXPECT_EQ(result, c.result) << c.font;
        pc::TextSettingsType text;
        f.graph.GetTextSettings(text);
        EXPECT_EQ(text.font, 0);
        EXPECT_EQ(text.char_size, 1);
        EXPECT_EQ(text.direction, 1) << "the direction is kept";
        if (c.font == 3) {
            EXPECT_EQ(f.graph.GraphErrorMsg(result), "Font file not found (SANS.CHR)");
        }
        if (c.font == 1) {
            EXPECT_EQ(f.graph.GraphErrorMsg(result), "Invalid font file (TRIP.CHR)");
        }
    }
}

TEST(GraphPalette, SetPaletteIgnoresBit7AndHighColourNumbers)
{
    GraphFixture f;
    // 0x3f is stored as given; -1 has bit 7 set and is ignored, so register 4 keeps its default of
    // 4; colour 16 is out of range and is ignored.
    f.graph.SetPalette(3, 0x3f);
    f.graph.SetPalette(4, -1);
    f.graph.SetPalette(16, 9);
    EXPECT_EQ(f.device.palette[3], 0x3f);
    EXPECT_EQ(f.device.palette[4], 4);
    pc::PaletteType all;
    for (int i = 0; i < 16; ++i)
        all.colors[i] = static_cast<int8_t>(i == 5 ? -128 : 63 - i);
    f.graph.SetAllPalette(all);
    EXPECT_EQ(f.device.palette[0], 63);
    EXPECT_EQ(f.device.palette[5], 5);
    EXPECT_EQ(f.device.palette[15], 48);
}

}  // namespace
