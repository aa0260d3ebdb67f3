// Code page 437 for the host's own text: the console mirror shows what the PC's screen shows
// and never sends a control byte of its own to the user's terminal.
#include "util/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437Console, LineEndsStayBellAndBackspaceGoAndTheRestAreGlyphs)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"line ends", "a\r\nb\n", "a\r\nb\n"},
        {"BEL dropped", "A\x07" "B", "AB"},
        {"BS dropped", "AB\x08\x08" "C", "ABC"},
        {"ESC as its arrow", "\x1b[2J", "\u2190[2J"},
        {"TAB as its circle, as the teletype draws it", "\t", "\u25cb"},
        {"01h a face, 7Fh a house", "\x01\x7f", "\u263a\u2302"},
        {"00h blank", std::string(1, '\0'), " "},
        {"FEh a square, FFh a no-break space", "\xfe\xff", "\u25a0\u00a0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(util::cp437_console_to_utf8(c.bytes), c.utf8);
    }
}

}  // namespace
