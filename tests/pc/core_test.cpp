// Small machine pieces: the profile, the keyboard buffer, the heap, the clock.
#include <gtest/gtest.h>

#include "pc/profile.h"
#include "pc/runtime/heap.h"
#include "support/machine_fixture.h"

namespace {

TEST(Profile, ParsesEveryKeyAndRejectsBadOnes)
{
    pc::Profile p;
    EXPECT_EQ(pc::parse_profile("heap=100000,cpu=6,os=os2,osver=2.30,mouse=0,adapter=ega,vesa=4,drive=d", p), "");
    EXPECT_EQ(p.heap_bytes, 100000u);
    EXPECT_EQ(p.cpu_class, 6);
    EXPECT_EQ(p.os, pc::HostOs::os2);
    EXPECT_EQ(p.os_minor, 30);
    EXPECT_EQ(p.mouse_buttons, 0);
    EXPECT_EQ(p.adapter, pc::Adapter::ega);
    EXPECT_EQ(p.vesa_granularity_kb, 4);
    EXPECT_EQ(p.drive, 'D');
    for (const char* bad : {"cpu=10", "os=beos", "osver=6", "vesa=8", "heap=-1", "colour=1", "drive=12"})
        EXPECT_NE(pc::parse_profile(bad, p), "") << bad;
}

TEST(Heap, LargestFreeBlockFollowsFragmentation)
{
    pc::Heap heap(1000);
    EXPECT_EQ(heap.max_avail(), 1000u);
    uint8_t* a = heap.try_allocate(100);
    uint8_t* b = heap.try_allocate(100);
    uint8_t* c = heap.try_allocate(100);
    ASSERT_TRUE(a && b && c);
    heap.release(b, 100);
    EXPECT_EQ(heap.max_avail(), 1000u - 312u);
    EXPECT_EQ(heap.mem_avail(), 1000u - 208u);
    heap.release(a, 100);
    heap.release(c, 100);
    EXPECT_EQ(heap.max_avail(), 1000u);
    EXPECT_EQ(heap.try_allocate(1001), nullptr);
}

TEST(Runtime, GetMemBeyondTheHeapIsRunTimeError203)
{
    qmtest::MachineFixture f("heap=1000");
    try {
        f.machine->runtime().get_mem(2000);
        FAIL() << "no run-time error";
    } catch (const pc::RunError& e) {
        EXPECT_EQ(e.code, 203);
        EXPECT_NE(e.offset, 0);
    }
}

TEST(KeyboardBuffer, HeadAndTailLiveInTheBiosDataArea)
{
    qmtest::MachineFixture f;
    pc::Machine& m = *f.machine;
    EXPECT_EQ(m.bda().word(0x1a), 0x1e);
    EXPECT_EQ(m.bda().word(0x1c), 0x1e);
    m.keyboard().push(0x0d, 0x1c);
    EXPECT_EQ(m.bda().word(0x1c), 0x20);
    EXPECT_EQ(m.bda().word(0x1e), 0x1c0d);
    for (int i = 0; i < 15; ++i)
        m.keyboard().push('a', 0x1e);
    EXPECT_EQ(m.keyboard().count(), 15);
    for (int i = 0; i < 15; ++i)
        m.keyboard().pop();
    EXPECT_TRUE(m.keyboard().empty());
    EXPECT_EQ(m.bda().word(0x1a), m.bda().word(0x1c));
}

TEST(Clock, RetraceBitAndTimerTicks)
{
    qmtest::MachineFixture f;
    pc::Machine& m = *f.machine;
    m.advance_to(pc::NS_PER_SECOND);
    EXPECT_EQ(m.frame(), 70u);
    EXPECT_EQ(m.bda().dword(0x6c), 18u);  // 18.2065 ticks a second
    // Out of the retrace, a loop on the retrace bit waits for it to rise, then to fall.
    m.advance_to(pc::NS_PER_SECOND + pc::NS_PER_MS);
    EXPECT_EQ(m.in(0x3da) & 8, 0);
    uint64_t start = m.frame();
    while (!(m.in(0x3da) & 8)) {
    }
    while (m.in(0x3da) & 8) {
    }
    EXPECT_EQ(m.frame(), start + 1);
}

TEST(MouseDriver, CellUnitsAndNoDriver)
{
    qmtest::MachineFixture with("mouse=2");
    auto& mouse = with.program->mouse;
    EXPECT_EQ(mouse.count_mouse_buttons(), 2);
    mouse.move_mouse(10, 10);
    uint16_t x, y, b;
    mouse.read_mouse(x, y, b);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 8);
    qmtest::MachineFixture without("mouse=0");
    EXPECT_EQ(without.program->mouse.reset_mouse(), 0);
    EXPECT_EQ(without.program->mouse.count_mouse_buttons(), 0);
    EXPECT_FALSE(without.program->mouse.mouse_button_down());
}

}  // namespace
