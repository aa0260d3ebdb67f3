#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rip/rip_reader.h"

namespace {

// Runs the line reader over a file's bytes as the viewer does: one character at a time until
// the end (no data left, or Ctrl-Z next), then the last command.
struct ReaderRun : qm::RipReaderSink {
    std::string data;
    size_t pos = 0;
    std::vector<std::string> commands;
    std::string text;

    uint8_t next_char() override { return pos < data.size() ? static_cast<uint8_t>(data[pos++]) : qm::CTRL_Z; }
    void execute(const std::string& command) override { commands.push_back(command); }
    void text_out(uint8_t ch) override { text.push_back(static_cast<char>(ch)); }
    bool eof() const { return pos >= data.size() || data[pos] == '\x1a'; }

    explicit ReaderRun(std::string bytes) : data(std::move(bytes))
    {
        qm::RipReader reader;
        do {
            qm::rip_feed_char(reader, *this, next_char());
        } while (!eof());
        if (!reader.command.empty())
            execute(reader.command);
    }
};

using Commands = std::vector<std::string>;

TEST(RipReader, SeparatesCommandLinesFromTextLines)
{
    struct Case {
        const char* name;
        std::string file;
        Commands commands;
        std::string text;
    };
    const Case cases[] = {
        {"CR LF: the LF after a command line is dropped, after a text line written",
         "!|L00000A0A|c0F|\r\nHello\r\n", {"L00000A0A", "c0F"}, "Hello\n"},
        {"LF only: the next line's first character is consumed, so its '!' is lost",
         "!|L00000A0A|\n!|c0F|\n", {"L00000A0A"}, "|c0F|\x1a"},
        {"a backslash at the end continues the command on the next line",
         "!|L0000\\\r\n0A0A|\r\n", {"L00000A0A"}, ""},
        {"an escaped bar is stored", "!|@0000a\\|b|\r\n", {"@0000a|b"}, ""},
        {"an escaped backslash is stored", "!|@0000a\\\\b|", {"@0000a\\b"}, ""},
        {"a backslash before an ordinary character leaves the escape open",
         "!|@0000\\x|y|", {"@0000x|y"}, ""},
        {"'!' only starts a command line in column 1", "a!b\r\n!|L!|", {"L!"}, "a!b\n"},
        {"the last command runs after the file, without a closing bar", "!|c05", {"c05"}, ""},
        {"a command waits for the next command line's bar, after the text lines",
         "!|c05\r\ntext\r\n!|L|", {"c05", "L"}, "text\n"},
        {"Ctrl-Z after CR LF ends the file", "Hi\r\n\x1aMore", {}, "Hi\n"},
        {"Ctrl-Z after a lone CR is the character after the line end", "Hi\r\x1aMore", {},
         "Hi\x1aMore"},
        {"Ctrl-Z ends the file even with data behind it", "Hi\x1a!|L|", {}, "Hi"},
        {"an empty file writes the Ctrl-Z of the first read", "", {}, "\x1a"},
        {"empty commands between bars run nothing", "!||||c01||", {"c01"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderRun run(c.file);
        EXPECT_EQ(run.commands, c.commands);
        EXPECT_EQ(run.text, c.text);
    }
}

TEST(RipReader, CommandsKeepTheirFirst255Characters)
{
    std::string body(300, 'A');
    ReaderRun run("!|@" + body + "|");
    ASSERT_EQ(run.commands.size(), 1u);
    EXPECT_EQ(run.commands[0].size(), 255u);
    EXPECT_EQ(run.commands[0], "@" + body.substr(0, 254));
}

}  // namespace
