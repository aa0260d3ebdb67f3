// Two RIP fixtures drawn whole and compared with their golden pictures, and, so that the
// goldens are not the only oracle, pixels worked out by hand from each command's geometry:
// the ends of lines and curves, centres and radii, the edges of fills, and the rows of the
// built-in 8 x 8 font (the PC's ROM font) in its two sizes and directions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "pc/machine.h"
#include "rip/rip_view.h"
#include "support/files.h"
#include "support/machine_fixture.h"

namespace {

using qmtest::read_text;

// A picture as one hexadecimal digit a pixel (its colour number), one line a row.
std::string picture(const pc::Machine& machine, int width, int height)
{
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            out += "0123456789ABCDEF"[machine.vga().graphics_memory[y * 640 + x] & 15];
        out += '\n';
    }
    return out;
}

// A pixel whose colour follows from the commands alone.
struct Worked {
    int x, y;
    int colour;
    const char* why;
};

// Draws a fixture, checks the worked-out pixels, and compares the top left of the screen with
// its golden picture. With QM_UPDATE_GOLDEN set the golden is written instead and the test
// fails, so that a new golden is looked at (like code) before it is trusted.
void check_picture(const std::string& name, int width, int height, const std::vector<Worked>& worked)
{
    qmtest::MachineFixture f;
    qm::rip_register_driver(*f.program);
    f.dir.write("PIC.RIP", read_text(std::string(QM_FIXTURES_DIR) + "/rip/" + name + ".rip"));
    f.machine->keyboard().push(13, 0x1c);
    qm::rip_view(*f.program, "PIC");
    const auto& screen = f.machine->vga().graphics_memory;
    for (const Worked& w : worked)
        EXPECT_EQ(screen[w.y * 640 + w.x] & 15, w.colour) << w.why << " at (" << w.x << ", " << w.y << ")";
    const std::string got = picture(*f.machine, width, height);
    const std::string golden_path = std::string(QM_FIXTURES_DIR) + "/rip/" + name + ".golden";
    if (std::getenv("QM_UPDATE_GOLDEN")) {
        std::ofstream(golden_path, std::ios::binary) << got;
        ADD_FAILURE() << "wrote " << golden_path << "; look at it, then run again without QM_UPDATE_GOLDEN";
        return;
    }
    EXPECT_EQ(got, read_text(golden_path)) << "picture of " << name;
}

// primitives.rip, command by command (base-36 parameters decoded):
//   c0F C0C0C0A        circle at (12, 12), radius 10, colour 15
//   S0104 I100C0U8C0A  pie slice at (36, 12), 30 to 300 degrees, radius 10, solid red fill
//   S0802 B1C021Q0M    bar (48, 2)-(62, 22), heavy cross hatch 81 42 24 18 18 24 42 81 in green
//   c0E Z021A...0Q08   Bezier (2, 46) (10, 20) (30, 60) (40, 26) in 8 segments, yellow
//   c0B =00000003 L... line (44, 30)-(62, 44), three pixels thick, light cyan
//   =01000001 R...     dotted rectangle (40, 26)-(63, 47)
//   c0A O0K10197I0E07  elliptic arc at (20, 36), 45 to 270 degrees, radii 14 and 7, light green
//   @020PRp            "Rp" at (2, 25) in the 8 x 8 font
TEST(RipGolden, PrimitivesDrawAsTheGeometrySays)
{
    check_picture("primitives", 64, 48, {
        {2, 12, 15, "circle, left end of the radius"},
        {22, 12, 15, "circle, right end of the radius"},
        {12, 2, 15, "circle, top"},
        {12, 22, 15, "circle, bottom"},
        {12, 12, 0, "circle, centre left open"},
        {1, 12, 0, "circle, one past the radius"},
        {12, 23, 0, "circle, one below the bottom"},
        {36, 2, 15, "pie slice, 90 degrees on the arc"},
        {26, 12, 15, "pie slice, 180 degrees on the arc"},
        {36, 22, 15, "pie slice, 270 degrees on the arc"},
        {36, 12, 15, "pie slice, the centre where its radii meet"},
        {31, 12, 4, "pie slice, filled halfway to 180 degrees"},
        {36, 17, 4, "pie slice, filled halfway to 270 degrees"},
        {41, 12, 0, "pie slice, 0 degrees lies outside 30 to 300"},
        {48, 2, 0, "bar, row 2 of the hatch is 24h: column 0 clear"},
        {50, 2, 2, "bar, row 2 of the hatch is 24h: column 2 set"},
        {53, 2, 2, "bar, row 2 of the hatch is 24h: column 5 set"},
        {48, 7, 2, "bar, row 7 of the hatch is 81h: left column set"},
        {55, 7, 2, "bar, row 7 of the hatch is 81h: right column set"},
        {51, 3, 2, "bar, row 3 of the hatch is 18h"},
        {56, 1, 0, "bar, the row above its top"},
        {56, 23, 0, "bar, the row below its bottom"},
        {47, 7, 0, "bar, the column left of it"},
        {63, 7, 0, "bar, the column right of it, where the hatch would be set"},
        {2, 46, 14, "Bezier, its first point"},
        {20, 39, 14, "Bezier, t = 1/2: (P1 + 3 P2 + 3 P3 + P4) / 8 = (20.25, 39)"},
        {35, 35, 14, "Bezier, t = 7/8: (35.8, 35.6) cut to whole pixels"},
        {44, 30, 11, "thick line, first end"},
        {62, 44, 11, "thick line, last end"},
        {53, 37, 11, "thick line, middle"},
        {44, 29, 11, "thick line, a mostly level line thickens up"},
        {44, 31, 11, "thick line, and down"},
        {40, 26, 11, "dotted rectangle, top left corner (a dotted line starts lit)"},
        {63, 26, 11, "dotted rectangle, top right corner"},
        {40, 47, 11, "dotted rectangle, bottom left corner"},
        {63, 47, 11, "dotted rectangle, bottom right corner"},
        {60, 30, 0, "dotted rectangle, inside left open"},
        {20, 29, 10, "arc, 90 degrees: the vertical radius 7 above the centre"},
        {6, 36, 10, "arc, 180 degrees: the horizontal radius 14 left of the centre"},
        {20, 43, 10, "arc, 270 degrees, its end"},
        {27, 42, 0, "arc, 300 degrees lies past its end"},
        {32, 32, 0, "arc, 30 degrees lies before its start"},
        {20, 36, 0, "arc, centre"},
        {2, 25, 10, "\"R\", row 0 is FCh: first column"},
        {7, 25, 10, "\"R\", row 0 is FCh: sixth column"},
        {8, 25, 0, "\"R\", row 0 is FCh: seventh column clear"},
        {3, 26, 10, "\"R\", row 1 is 66h: second column"},
        {2, 26, 0, "\"R\", row 1 is 66h: first column clear"},
        {10, 27, 10, "\"p\", row 2 is DCh: first column"},
        {12, 27, 0, "\"p\", row 2 is DCh: third column clear"},
    });
}

// text_patterns.rip: ten bars, one a fill pattern (2 to 11) with colour = pattern - 1, at
// x = 0, 10, ... 40 in two rows (y 0-8 and 10-18), then text:
//   c0E Y000101 @1G00Up   "Up" upwards at (52, 0), size 1, yellow
//   c0D Y000002 @000MHi   "Hi" across at (0, 22), size 2, light magenta
//   c09 @0Y0Ook           "ok" across at (34, 24), size 1, light blue
// A pattern row is the byte of the row's y mod 8; its bit 7 is the column whose x mod 8 is 0.
TEST(RipGolden, PatternsAndBitmapTextInEveryDirection)
{
    check_picture("text_patterns", 80, 40, {
        {4, 0, 1, "horizontal lines FF FF 00 00: row 0 set"},
        {4, 2, 0, "horizontal lines: row 2 clear"},
        {8, 4, 1, "horizontal lines: row 4 set to the bar's right edge"},
        {9, 4, 0, "horizontal lines: right of the bar"},
        {15, 0, 2, "light slashes 01 02 04: row 0, column 7"},
        {14, 0, 0, "light slashes: row 0, column 6 clear"},
        {14, 1, 2, "light slashes: row 1, column 6"},
        {0, 10, 6, "light hatch FF 88 88 88: row 2 is 88h, column 0"},
        {4, 10, 6, "light hatch: row 2, column 4"},
        {2, 10, 0, "light hatch: row 2, column 2 clear"},
        {2, 12, 6, "light hatch: row 4 is FFh"},
        {36, 10, 9, "wide dots 80 00 08 00: row 2 is 08h, column 4"},
        {32, 10, 0, "wide dots: row 2, column 0 clear"},
        {32, 12, 9, "wide dots: row 4 is 80h, column 0"},
        {32, 11, 0, "wide dots: row 3 is 00h"},
        {0, 22, 13, "\"H\" at size 2, row 0 CCh: columns 0-1 doubled to 0-3"},
        {3, 23, 13, "\"H\" at size 2, the doubled row"},
        {4, 22, 0, "\"H\" at size 2, columns 2-3 clear, doubled to 4-7"},
        {8, 22, 13, "\"H\" at size 2, columns 4-5 doubled to 8-11"},
        {4, 28, 13, "\"H\" at size 2, row 3 FCh doubled to y 28-29"},
        {12, 28, 0, "\"H\" at size 2, row 3 column 6 clear"},
        {0, 36, 0, "\"H\" at size 2, row 7 00h at y 36"},
        {35, 26, 9, "\"o\", row 2 is 78h: column 1"},
        {34, 26, 0, "\"o\", row 2 is 78h: column 0 clear"},
        {34, 27, 9, "\"o\", row 3 is CCh: column 0"},
        // Upwards, a glyph turns a quarter left: its row r is column x + r, its column c
        // the line y + 7 - c; the first letter ("U": CC CC CC CC CC CC FC 00) is the lower.
        {52, 15, 14, "\"U\" upwards, glyph column 0 from row 0"},
        {58, 15, 14, "\"U\" upwards, glyph column 0 to row 6"},
        {59, 15, 0, "\"U\" upwards, glyph row 7 is empty"},
        {58, 12, 14, "\"U\" upwards, glyph column 3 only in row 6 (FCh)"},
        {52, 12, 0, "\"U\" upwards, glyph column 3 clear in row 0"},
        {52, 10, 14, "\"U\" upwards, glyph column 5 from row 0"},
        {52, 8, 0, "\"U\" upwards, glyph column 7 is empty"},
        {52, 16, 0, "nothing below the upward text's box"},
    });
}

}  // namespace
