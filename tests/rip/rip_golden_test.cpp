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

// Draws a fixture and compares the top left of the screen with its golden picture. With
// QM_UPDATE_GOLDEN set the golden is written instead (review it like code).
void check_golden(const std::string& name, int width, int height)
{
    qmtest::MachineFixture f;
    qm::rip_register_driver(*f.program);
    f.dir.write("PIC.RIP", read_text(std::string(QM_FIXTURES_DIR) + "/rip/" + name + ".rip"));
    f.machine->keyboard().push(13, 0x1c);
    qm::rip_view(*f.program, "PIC");
    std::string got = picture(*f.machine, width, height);
    std::string golden_path = std::string(QM_FIXTURES_DIR) + "/rip/" + name + ".golden";
    if (std::getenv("QM_UPDATE_GOLDEN")) {
        std::ofstream(golden_path, std::ios::binary) << got;
        return;
    }
    EXPECT_EQ(got, read_text(golden_path)) << "picture of " << name;
}

TEST(RipGolden, PrimitivesDrawAsTheyAlwaysHave)
{
    check_golden("primitives", 64, 48);
}

TEST(RipGolden, PatternsAndBitmapTextInEveryDirection)
{
    check_golden("text_patterns", 80, 40);
}

}  // namespace
