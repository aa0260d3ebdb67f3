// PCBoard @X colour codes and Avatar/0 control codes, turned into the ANSI sequences the text
// viewer's emulator understands, so that files in these codes go through the same reader,
// emulator and browsing as ANSI files. Translation is streaming: a code cut by a chunk
// boundary finishes in the next call.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "textart/text_art.h"
#include "textview/text_file.h"

namespace qm {

class CodeTranslator {
public:
    virtual ~CodeTranslator() = default;
    // Appends to `out` the ANSI text for `in`.
    virtual void translate(std::span<const uint8_t> in, std::vector<uint8_t>& out) = 0;
    // Appends what a code left unfinished at the end of the file holds (its bytes as text).
    virtual void finish(std::vector<uint8_t>& out) = 0;
};

// The translator for `format` (pcboard or avatar); nothing for other formats.
std::unique_ptr<CodeTranslator> make_code_translator(TextArtFormat format);

// `attribute` as one select-graphic-rendition sequence that gives exactly it from any state:
// reset, then bold, blink, foreground and background as needed.
void append_sgr(uint8_t attribute, std::vector<uint8_t>& out);

// A text-file source that hands out the translation of `raw`'s bytes.
TextFile::Source translated_source(TextFile::Source raw, std::unique_ptr<CodeTranslator> translator);

// Passes a code stream's text on: tracks the colour the stream set last (the emulator drops
// the background at a line feed or carriage return, where these streams keep it, so the
// colour is set again before the first character after one; a colour set by an ANSI sequence
// is the emulator's to keep), and makes a bare LF a CR LF.
class ColourKeeper {
public:
    void set(uint8_t attribute, std::vector<uint8_t>& out)
    {
        m_attribute = attribute;
        m_known = true;
        m_line_ended = false;
        append_sgr(attribute, out);
    }
    uint8_t attribute() const { return m_attribute; }
    // Passes one byte of text, setting the colour again where a line ended before it.
    void pass(uint8_t b, std::vector<uint8_t>& out);
    // Passes every byte of `text`: runs of plain characters in one copy.
    void pass_text(std::span<const uint8_t> text, std::vector<uint8_t>& out);
    // Passes `b` `count` times: a plain character's copies after the first in one fill.
    void pass_repeated(uint8_t b, size_t count, std::vector<uint8_t>& out);

private:
    uint8_t m_attribute = TEXTART_BLANK_ATTRIBUTE;
    bool m_known = false;
    bool m_line_ended = false;
    bool m_after_cr = false;
};

}  // namespace qm
