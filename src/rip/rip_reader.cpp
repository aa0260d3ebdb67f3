#include "rip/rip_reader.h"

namespace qm {

namespace {

constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint8_t BACKSLASH = 92;

void append(RipReader& reader, char ch)
{
    if (reader.command.size() < RIP_MAX_COMMAND)
        reader.command.push_back(ch);
}

}  // namespace

void rip_reset_reader(RipReader& reader)
{
    reader = RipReader{};
}

void rip_feed_char(RipReader& reader, RipReaderSink& sink, uint8_t ch)
{
    if (ch == CR || ch == LF) {
        if (reader.escape_pending) {
            // A continuation: the character after the line end is dropped and the command
            // goes on with the next line.
            sink.next_char();
            reader.escape_pending = false;
            return;
        }
        reader.column = 0;
        // The character after a line end is read here without looking for the end of the
        // file: the second half of a CR LF pair, or the first character of the next line.
        uint8_t d = sink.next_char();
        if (reader.in_rip_line)
            reader.in_rip_line = false;
        else
            sink.text_out(d);
        return;
    }
    ++reader.column;
    if (reader.column == 1 && ch == '!') {
        reader.in_rip_line = true;
        return;
    }
    if (!reader.in_rip_line) {
        sink.text_out(ch);
        return;
    }
    if (ch == '|') {
        if (reader.escape_pending) {
            append(reader, '|');
            reader.escape_pending = false;
        } else {
            if (!reader.command.empty())
                sink.execute(reader.command);
            reader.command.clear();
        }
    } else if (ch == BACKSLASH) {
        if (reader.escape_pending) {
            append(reader, '\\');
            reader.escape_pending = false;
        } else {
            reader.escape_pending = true;
        }
    } else {
        append(reader, static_cast<char>(ch));
    }
}

}  // namespace qm
