#include <gtest/gtest.h>

#include <map>

#include "pc/fake_graph_device.h"
#include "rip/rip_interpreter.h"

namespace {

struct FakeRipFiles : qm::RipFiles {
    std::map<std::string, std::vector<uint8_t>> files;
    bool file_exists(std::string_view name) override { return files.count(std::string(name)) > 0; }
    bool read_file(std::string_view name, std::vector<uint8_t>& data) override
    {
        data = files.at(std::string(name));
        return true;
    }
};

struct Rip : test::GraphFixture {
    qm::RipState state;
    FakeRipFiles files;

    void run(std::initializer_list<const char*> commands)
    {
        for (const char* c : commands)
            qm::rip_execute(state, graph, files, c);
    }
};

struct Pixel {
    int x, y;
    uint8_t colour;
};

struct Case {
    const char* what;
    std::initializer_list<const char*> commands;
    std::vector<Pixel> pixels;
};

// One small command text per letter and the pixels it must leave.
TEST(RipInterpreter, EveryCommandLetterDrawsWhatItShould)
{
    const Case cases[] = {
        {"L line", {"L00000A00"}, {{0, 0, 15}, {10, 0, 15}, {11, 0, 0}}},
        {"R rectangle", {"R0A0A0K0K"}, {{10, 15, 15}, {20, 20, 15}, {15, 15, 0}}},
        {"C circle", {"C1E1E0A"}, {{60, 50, 15}, {50, 40, 15}, {50, 50, 0}}},
        {"B bar without outline", {"S0104", "B0A0A0K0K"}, {{10, 10, 4}, {20, 20, 4}, {21, 21, 0}}},
        {"S fill pattern 12 is refused", {"S0104", "S0C02", "B00000303"}, {{1, 1, 4}}},
        {"o filled ellipse", {"S0102", "o1E1E0A05"}, {{50, 50, 2}, {60, 50, 15}, {50, 45, 15}}},
        {"A arc 0 to 90", {"A1E1E002I0A"}, {{60, 50, 15}, {50, 40, 15}, {40, 50, 0}}},
        {"I pie slice", {"S0103", "I1E1E002I0A"}, {{53, 47, 3}, {47, 53, 0}, {55, 50, 15}}},
        {"i sector", {"S0103", "i1E1E002I0A05"}, {{53, 49, 3}, {60, 50, 15}, {50, 45, 15}}},
        {"O ellipse", {"O1E1E00A00A05"}, {{60, 50, 15}, {50, 45, 15}, {40, 50, 15}}},
        {"V ellipse", {"V1E1E00A00A05"}, {{60, 50, 15}, {50, 55, 15}, {50, 50, 0}}},
        {"P closed triangle", {"P03000A0A000A0A"}, {{0, 10, 15}, {5, 5, 15}, {5, 10, 15}, {10, 5, 15}}},
        {"l open polyline", {"l03000A0A000A0A"}, {{5, 5, 15}, {10, 5, 15}, {5, 10, 0}}},
        {"p filled polygon", {"S0104", "p03000A0A000A0A"}, {{8, 8, 4}, {5, 10, 15}, {2, 2, 0}}},
        {"P with more count than points adds (0, 0)", {"P020A0A"}, {{10, 10, 15}, {5, 5, 15}, {0, 0, 15}}},
        {"X uses the draw colour of the last c", {"c05", "X0505", "c0f", "X0606"},
         {{5, 5, 5}, {6, 6, 15}}},
        {"c colours lines; one digit counts", {"c5", "L00000500"}, {{3, 0, 5}}},
        {"W exclusive-or twice restores", {"W01", "L00000A00", "L00000A00"}, {{5, 0, 0}}},
        {"E clears the viewport", {"B00001414", "v00000A0A", "E"}, {{5, 5, 0}, {15, 15, 15}}},
        {"v offsets later drawing", {"v0A0A1414", "L00000000"}, {{10, 10, 15}, {0, 0, 0}}},
        {"v beyond 639 changes nothing", {"v0A0AHZ14", "L00000000"}, {{0, 0, 15}, {10, 10, 0}}},
        {"@ draws text at (x, y) in the viewport", {"@0A0B\xdb"}, {{10, 11, 15}, {17, 18, 15}, {18, 11, 0}}},
        {"Y size 2 doubles the text", {"Y000002", "@0000\xdb"}, {{15, 15, 15}, {16, 0, 0}}},
        {"s user pattern in its colour", {"s73007300730073000E", "B00000707"},
         {{0, 0, 14}, {7, 0, 14}, {0, 1, 0}}},
        {"F flood fill inside a border", {"S0106", "R0A0A1414", "F0F0F0F"},
         {{15, 15, 6}, {10, 10, 15}, {5, 5, 0}}},
        {"= dotted line style", {"=01000001", "L00000700"}, {{0, 0, 15}, {1, 0, 15}, {2, 0, 0}, {4, 0, 15}}},
        {"= user pattern", {"=04000101", "L00000F00"}, {{15, 0, 15}, {14, 0, 0}, {0, 0, 0}}},
        {"Z with count 1 is a straight line", {"Z000000000A000A0001"}, {{0, 0, 15}, {5, 0, 15}, {10, 0, 15}}},
        {"Z with count 0 draws nothing", {"Z000000000A000A0000"}, {{0, 0, 0}, {5, 0, 0}}},
        {"Z curve ends at P4", {"Z00000K00000K0K0K0A"}, {{0, 0, 15}, {20, 20, 15}}},
        {"1C then 1P copies the block", {"S0109", "B00000303", "1C00000303", "1P0A0A00"},
         {{10, 10, 9}, {13, 13, 9}, {14, 14, 0}}},
        {"1P before 1C draws nothing", {"1P0000", "1P0A0A00"}, {{10, 10, 0}}},
        {"1P after * draws nothing", {"B00000303", "1C00000303", "*", "1P0A0A00"},
         {{10, 10, 0}, {0, 0, 0}}},
        {"1G widens to bytes and moves vertically",
         {"S0101", "B000A140A", "S010C", "B0D000T00", "1G0D000T00000A"},
         {{7, 10, 1}, {8, 10, 0}, {12, 10, 0}, {13, 10, 12}, {29, 10, 12}, {30, 10, 0}, {32, 10, 0},
          {33, 10, 1}}},
        {"unknown commands change nothing", {"k0000", "20000", "1K0000", "1", "#"}, {{0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rip rip;
        rip.run(c.commands);
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(rip.at(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }
}

TEST(RipInterpreter, PaletteCommandsTakeLowBytesAndMissingGroupsAreZero)
{
    Rip rip;
    rip.run({"Q1R1Q1P"});  // 63, 62, 61
    EXPECT_EQ(rip.device.palette[0], 63);
    EXPECT_EQ(rip.device.palette[2], 61);
    EXPECT_EQ(rip.device.palette[3], 0);
    EXPECT_EQ(rip.device.palette[15], 0);
    rip.run({"a0F01", "a0E05", "a0E3Z"});  // 3Z = 143: bit 7 set, ignored
    EXPECT_EQ(rip.device.palette[15], 1);
    EXPECT_EQ(rip.device.palette[14], 5);
}

TEST(RipInterpreter, ColourCommandSetsBothTheLibraryAndDrawColour)
{
    Rip rip;
    rip.run({"c0f"});
    EXPECT_EQ(rip.state.draw_color, -1);
    EXPECT_EQ(rip.graph.GetColor(), 0xffff);
    rip.run({"c0C"});
    EXPECT_EQ(rip.state.draw_color, 12);
    EXPECT_EQ(rip.graph.GetColor(), 12);
}

TEST(RipInterpreter, ResetWindowsKeepsColoursStylesAndPalette)
{
    Rip rip;
    rip.run({"c04", "S0902", "=01000001", "a0102", "v0A0A1414", "B00000505", "1C00000101", "*"});
    EXPECT_TRUE(rip.state.clipboard.empty());
    EXPECT_EQ(rip.device.count(0), pc::SCREEN_PIXELS);
    EXPECT_EQ(rip.graph.GetColor(), 4);
    pc::FillSettingsType fill;
    rip.graph.GetFillSettings(fill);
    EXPECT_EQ(fill.pattern, 9);
    pc::ViewPortType view;
    rip.graph.GetViewSettings(view);
    EXPECT_EQ(view.x1, 0);
    EXPECT_EQ(view.x2, 639);
    EXPECT_EQ(rip.device.palette[1], 2);
}

TEST(RipInterpreter, LoadIconDrawsTheFileAndKeepsItOnRequest)
{
    Rip rip;
    rip.run({"S010A", "B00000101", "1C00000101"});
    std::vector<uint8_t> icon = rip.state.clipboard;
    icon.resize(icon.size() - 2);  // a file holds the block without ImageSize's two spare bytes
    rip.files.files["ICON.ICN"] = icon;
    rip.run({"*", "1I0A0A00000ICON.ICN"});
    EXPECT_EQ(rip.at(10, 10), 10);
    EXPECT_EQ(rip.at(11, 11), 10);
    EXPECT_TRUE(rip.state.clipboard.empty()) << "flag 0 keeps nothing";
    rip.run({"1I0K0K00100ICON.ICN", "1P1E1E00"});
    EXPECT_EQ(rip.at(20, 20), 10);
    EXPECT_EQ(rip.at(50, 50), 10);
}

TEST(RipInterpreter, MissingIconShowsItsNameAndNotFound)
{
    Rip rip;
    rip.run({"B00000101", "1C00000101", "c02", "Y000003"});
    rip.run({"1I0A0A00100\xdb"});  // flag 1: the clipboard is emptied
    EXPECT_TRUE(rip.state.clipboard.empty());
    EXPECT_EQ(rip.at(10, 10), 15) << "the name, in colour 15 and the 8 x 8 font";
    EXPECT_EQ(rip.at(17, 17), 15);
    EXPECT_EQ(rip.at(18, 10), 0);
    // "not found" one text line below: 'n' has pixels in its rows 3-6.
    int lit = 0;
    for (int y = 18; y < 26; ++y)
        for (int x = 10; x < 10 + 9 * 8; ++x)
            lit += rip.at(x, y) == 15;
    EXPECT_GT(lit, 40);
    EXPECT_EQ(rip.graph.GetColor(), 2);
    pc::TextSettingsType text;
    rip.graph.GetTextSettings(text);
    EXPECT_EQ(text.char_size, 3);
}

TEST(RipInterpreter, FontWithoutFileFallsBackToTheBuiltInFontAtSize1)
{
    Rip rip;
    rip.run({"Y010004", "@0000\xdb"});
    EXPECT_EQ(rip.at(7, 7), 15);
    EXPECT_EQ(rip.at(8, 8), 0);
}

TEST(RipInterpreter, PolygonCountsOfZeroAndAbove200)
{
    Rip rip;
    rip.run({"P00", "p00", "l00"});
    EXPECT_EQ(rip.device.count(0), pc::SCREEN_PIXELS);
    // A count of ZZ (1295) keeps 200 points; with no points present they are all (0, 0).
    rip.run({"PZZ0A0A"});
    EXPECT_EQ(rip.at(10, 10), 15);
    EXPECT_EQ(rip.at(5, 5), 15);
}

}  // namespace
