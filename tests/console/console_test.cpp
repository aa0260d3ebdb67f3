// The console primitives: cursor rules, direct and BIOS writers, the message line, keys.
#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

using qmtest::MachineFixture;

TEST(Console, SetCursorReadsBackOneBased)
{
    MachineFixture f;
    auto& con = f.program->console;
    con.set_cursor(1, 1);
    EXPECT_EQ(con.cursor_column(), 1);
    EXPECT_EQ(con.cursor_row(), 1);
    con.set_cursor(80, 25);
    EXPECT_EQ(con.cursor_column(), 80);
    EXPECT_EQ(con.cursor_row(), 25);
}

TEST(Console, WriteAtRunsOnIntoTheNextRowWithoutMovingTheCursor)
{
    MachineFixture f;
    auto& con = f.program->console;
    con.set_cursor(5, 5);
    con.current_attr = 0x1e;
    con.write_at("ABC", 79, 1);
    EXPECT_EQ(f.cell_char(79, 1), 'A');
    EXPECT_EQ(f.cell_char(80, 1), 'B');
    EXPECT_EQ(f.cell_char(1, 2), 'C');
    EXPECT_EQ(f.cell_attr(1, 2), 0x1e);
    EXPECT_EQ(con.cursor_column(), 5);
    EXPECT_EQ(con.cursor_row(), 5);
}

TEST(Console, WriteTtyBackspaceRules)
{
    struct Case {
        uint8_t column, row, want_column, want_row;
    };
    for (Case c : {Case{1, 5, 80, 4}, Case{1, 1, 1, 1}, Case{10, 3, 9, 3}}) {
        SCOPED_TRACE(testing::Message() << int(c.column) << "," << int(c.row));
        MachineFixture f;
        auto& con = f.program->console;
        con.set_cursor(c.column, c.row);
        f.machine->vga().text[0] = 'x';
        con.write_tty("\b");
        EXPECT_EQ(con.cursor_column(), c.want_column);
        EXPECT_EQ(con.cursor_row(), c.want_row);
        EXPECT_EQ(f.cell_char(1, 1), 'x');  // nothing erased
    }
}

TEST(Console, WriteTtyWrapsWithoutScrollingPastTheLastRow)
{
    MachineFixture f;
    auto& con = f.program->console;
    con.write_at("top", 1, 1);
    con.set_cursor(79, 25);
    con.current_attr = 0x4f;
    con.write_tty("YZ");
    EXPECT_EQ(f.cell_char(79, 25), 'Y');
    EXPECT_EQ(f.cell_char(80, 25), 'Z');
    EXPECT_EQ(f.cell_attr(80, 25), 0x4f);
    EXPECT_EQ(f.cell_char(1, 1), 't');  // no scroll
    EXPECT_EQ(con.cursor_column(), 1);
    EXPECT_EQ(con.cursor_row(), 26);
}

TEST(Console, WriteTtyLineFeedScrollsAtTheLastRow)
{
    MachineFixture f;
    auto& con = f.program->console;
    con.write_at("first", 1, 1);
    con.write_at("second", 1, 2);
    con.set_cursor(3, 25);
    con.write_tty("\n");
    EXPECT_EQ(f.cell_char(1, 1), 's');
    EXPECT_EQ(con.cursor_column(), 3);
    EXPECT_EQ(con.cursor_row(), 25);
    con.write_tty("\r");
    EXPECT_EQ(con.cursor_column(), 1);
}

TEST(Console, ShowMessageCentresOnRowTwentyFive)
{
    MachineFixture f;
    auto& con = f.program->console;
    con.current_attr = 0x1f;
    con.write_at(std::string(80, '#'), 1, 25);
    con.show_message("12345678901234567890");
    EXPECT_EQ(f.cell_char(29, 25), 0);
    EXPECT_EQ(f.cell_attr(29, 25), 0);
    EXPECT_EQ(f.cell_char(30, 25), '1');
    EXPECT_EQ(f.cell_attr(30, 25), 0x06);
    EXPECT_EQ(f.cell_char(49, 25), '0');
    EXPECT_EQ(f.cell_char(50, 25), 0);
    EXPECT_EQ(con.current_attr, 0x07);
}

TEST(Console, TextFormatting)
{
    EXPECT_EQ(qm::pad_right("ABC", 5), "ABC  ");
    EXPECT_EQ(qm::pad_right("ABCDEF", 4), "ABCD");
    EXPECT_EQ(qm::pad_left("ABC", 5), "  ABC");
    EXPECT_EQ(qm::pad_left("ABCDEF", 4), "CDEF");
    EXPECT_EQ(qm::int_to_text(-1), "-1");
    EXPECT_EQ(qm::int_to_text(0), "0");
    EXPECT_EQ(qm::int_to_text(-32768), "-32768");
}

TEST(Console, RawKeyGivesZeroThenScanCode)
{
    MachineFixture f;
    auto& con = f.program->console;
    f.machine->keyboard().push(0, 0x48);
    f.machine->keyboard().push('a', 0x1e);
    EXPECT_TRUE(con.key_waiting());
    EXPECT_TRUE(con.key_waiting());  // the key stays in the buffer
    EXPECT_EQ(con.read_raw_key(), 0);
    EXPECT_EQ(con.read_raw_key(), 72);
    EXPECT_EQ(con.read_raw_key(), 'a');
    EXPECT_FALSE(con.key_waiting());
}

TEST(Console, FlushDropsEveryWaitingKey)
{
    MachineFixture f;
    auto& con = f.program->console;
    for (int i = 0; i < 20; ++i)
        f.machine->keyboard().push('x', 0x2d);
    EXPECT_EQ(f.machine->keyboard().count(), 15);  // the BIOS buffer holds fifteen
    con.flush_keys();
    EXPECT_FALSE(con.key_waiting());
}

TEST(Console, CursorShapes)
{
    MachineFixture f;
    auto& con = f.program->console;
    con.cursor_off();
    EXPECT_TRUE(f.machine->vga().crtc.cursor_disabled());
    con.set_cursor_visible(1);
    EXPECT_FALSE(f.machine->vga().crtc.cursor_disabled());
    EXPECT_EQ(f.machine->bda().word(pc::bda::CURSOR_TYPE), 0x0607);
    con.set_cursor_visible(2);
    EXPECT_TRUE(f.machine->vga().crtc.cursor_disabled());
}

TEST(Console, SaveAndRestoreUserScreen)
{
    MachineFixture f;
    auto& con = f.program->console;
    con.write_at("user", 1, 25);
    con.save_user_screen();
    con.clear_text_screen();
    EXPECT_EQ(f.cell_char(1, 25), 0);
    con.restore_user_screen();
    EXPECT_EQ(f.cell_char(1, 25), 'u');
}

TEST(Console, ResetVideoModeClearsAndHomesTheCursor)
{
    MachineFixture f;
    auto& con = f.program->console;
    con.write_at("x", 40, 12);
    con.set_cursor(40, 12);
    con.reset_video_mode();
    EXPECT_EQ(f.cell_char(40, 12), ' ');
    EXPECT_EQ(con.cursor_column(), 1);
    EXPECT_EQ(con.cursor_row(), 1);
}

}  // namespace
