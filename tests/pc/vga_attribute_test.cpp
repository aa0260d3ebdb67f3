// The attribute controller's one port (3C0h) for index and data: a flip-flop toggles between
// them on every write, and a read of the input status register (3DAh) sets it back to index.
#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

TEST(VgaAttribute, WritesAlternateIndexAndDataAndAStatusReadResetsToIndex)
{
    qmtest::MachineFixture f;
    pc::Machine& m = *f.machine;
    const auto& attribute = m.vga().attribute;
    m.in(0x3da);
    m.out(0x3c0, 0x01);  // index: palette register 1
    m.out(0x3c0, 0x3f);  // data
    m.out(0x3c0, 0x02);  // index again
    m.out(0x3c0, 0x15);  // data
    EXPECT_EQ(attribute.reg(1), 0x3f);
    EXPECT_EQ(attribute.reg(2), 0x15);
    EXPECT_EQ(attribute.dac_index(1), 0x3f);

    // A status read between index and data: the next write is an index once more.
    const uint8_t third = attribute.reg(3);
    m.out(0x3c0, 0x03);
    m.in(0x3da);
    m.out(0x3c0, 0x04);
    m.out(0x3c0, 0x2a);
    EXPECT_EQ(attribute.reg(3), third);
    EXPECT_EQ(attribute.reg(4), 0x2a);

    // Reading the data port (3C1h) gives the indexed register and leaves the toggle alone.
    m.in(0x3da);
    m.out(0x3c0, 0x04);
    EXPECT_EQ(m.in(0x3c1), 0x2a);
    m.out(0x3c0, 0x07);  // still the data write
    EXPECT_EQ(attribute.reg(4), 0x07);

    // An index past the last register (14h) takes the data write and stores nothing.
    const auto before = [&] {
        std::array<uint8_t, pc::VgaAttribute::REGISTERS> r{};
        for (int i = 0; i < pc::VgaAttribute::REGISTERS; ++i)
            r[static_cast<size_t>(i)] = attribute.reg(i);
        return r;
    }();
    m.out(0x3c0, 0x1f);
    m.out(0x3c0, 0x00);
    for (int i = 0; i < pc::VgaAttribute::REGISTERS; ++i)
        EXPECT_EQ(attribute.reg(i), before[static_cast<size_t>(i)]) << i;
    m.out(0x3c0, 0x05);  // and the toggle is back at index
    m.out(0x3c0, 0x11);
    EXPECT_EQ(attribute.reg(5), 0x11);
}

}  // namespace
