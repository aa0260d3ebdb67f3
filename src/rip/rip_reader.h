// The RIP viewer's line reader: it separates the command lines (those with "!" in column 1)
// from the text lines, collects the commands between "|" with their backslash escapes and
// continuations, and passes text characters to the screen.
#pragma once
#include <cstdint>
#include <string>

namespace qm {

constexpr uint8_t CTRL_Z = 26;
constexpr size_t RIP_MAX_COMMAND = 255;

struct RipReader {
    int16_t column = 0;          // characters since the last line end
    bool in_rip_line = false;    // the current line began with "!"
    bool escape_pending = false; // a backslash's escape is still open
    std::string command;         // at most RIP_MAX_COMMAND characters; more are dropped
};

// What the reader works with: the open file (a character after a line end is read from it
// directly) and where commands and text go.
class RipReaderSink {
public:
    virtual ~RipReaderSink() = default;
    // The next character of the file; Ctrl-Z (26) at the end of the data.
    virtual uint8_t next_char() = 0;
    virtual void execute(const std::string& command) = 0;
    virtual void text_out(uint8_t ch) = 0;
};

void rip_reset_reader(RipReader& reader);
void rip_feed_char(RipReader& reader, RipReaderSink& sink, uint8_t ch);

}  // namespace qm
