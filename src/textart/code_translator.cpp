// The translator factory, the colour sequence and the translating text-file source.
#include "textart/code_translator.h"

#include <algorithm>
#include <array>
#include <deque>

#include "textart/avatar_codes.h"
#include "textart/pcboard_codes.h"

namespace qm {
namespace {

constexpr uint8_t ESC = 27;
constexpr uint8_t LF = 10;
constexpr uint8_t CR = 13;
constexpr uint8_t FIRST_VISIBLE = 32;
// PC colour order (blue green red) as ANSI colour numbers.
constexpr std::array<char, 8> PC_TO_ANSI_DIGIT = {'0', '4', '2', '6', '1', '5', '3', '7'};

// The colour sequence of every attribute, made once: code streams set a colour every few
// characters.
struct ColourSequence {
    std::array<uint8_t, 14> bytes{};
    uint8_t length = 0;
};

constexpr ColourSequence colour_sequence(int attribute)
{
    ColourSequence sgr;
    auto put = [&sgr](char c) { sgr.bytes[sgr.length++] = static_cast<uint8_t>(c); };
    put(static_cast<char>(ESC));
    put('[');
    put('0');
    put(';');
    if (attribute & 0x08) {
        put('1');
        put(';');
    }
    if (attribute & 0x80) {
        put('5');
        put(';');
    }
    put('3');
    put(PC_TO_ANSI_DIGIT[static_cast<size_t>(attribute & 7)]);
    put(';');
    put('4');
    put(PC_TO_ANSI_DIGIT[static_cast<size_t>((attribute >> 4) & 7)]);
    put('m');
    return sgr;
}

constexpr std::array<ColourSequence, 256> make_colour_sequences()
{
    std::array<ColourSequence, 256> all{};
    for (int a = 0; a < 256; ++a)
        all[static_cast<size_t>(a)] = colour_sequence(a);
    return all;
}

constexpr auto COLOUR_SEQUENCES = make_colour_sequences();

}  // namespace

void append_sgr(uint8_t attribute, std::vector<uint8_t>& out)
{
    const ColourSequence& sgr = COLOUR_SEQUENCES[attribute];
    out.insert(out.end(), sgr.bytes.begin(), sgr.bytes.begin() + sgr.length);
}

void ColourKeeper::pass(uint8_t b, std::vector<uint8_t>& out)
{
    if (b == ESC) {
        m_known = false;
    } else if (b == CR || b == LF) {
        // These files were sent with CR LF line ends; one stored with bare LFs still starts
        // each line at the left edge.
        if (b == LF && !m_after_cr)
            out.push_back(CR);
        m_line_ended = true;
    } else if (b >= FIRST_VISIBLE && m_line_ended) {
        m_line_ended = false;
        if (m_known)
            append_sgr(m_attribute, out);
    }
    m_after_cr = b == CR;
    out.push_back(b);
}

void ColourKeeper::pass_text(std::span<const uint8_t> text, std::vector<uint8_t>& out)
{
    size_t i = 0;
    while (i < text.size()) {
        if (m_line_ended || text[i] < FIRST_VISIBLE || text[i] == ESC) {
            pass(text[i++], out);
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] >= FIRST_VISIBLE && text[end] != ESC)
            ++end;
        out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(end));
        m_after_cr = false;
        i = end;
    }
}

void ColourKeeper::pass_repeated(uint8_t b, size_t count, std::vector<uint8_t>& out)
{
    if (count == 0)
        return;
    pass(b, out);
    if (b >= FIRST_VISIBLE && b != ESC) {
        // After the first, nothing is left to set again before a plain character.
        out.insert(out.end(), count - 1, b);
        return;
    }
    for (size_t i = 1; i < count; ++i)
        pass(b, out);
}

std::unique_ptr<CodeTranslator> make_code_translator(TextArtFormat format)
{
    switch (format) {
    case TextArtFormat::pcboard:
        return std::make_unique<PcboardCodes>();
    case TextArtFormat::avatar:
        return std::make_unique<AvatarCodes>();
    default:
        return nullptr;
    }
}

TextFile::Source translated_source(TextFile::Source raw, std::unique_ptr<CodeTranslator> translator)
{
    struct State {
        TextFile::Source raw;
        std::unique_ptr<CodeTranslator> translator;
        std::vector<uint8_t> pending;
        size_t head = 0;
        bool ended = false;
    };
    auto state = std::make_shared<State>(State{std::move(raw), std::move(translator), {}, 0, false});
    return [state](std::span<uint8_t> buffer) -> size_t {
        State& s = *state;
        std::array<uint8_t, 512> chunk;
        while (s.head == s.pending.size() && !s.ended) {
            s.pending.clear();
            s.head = 0;
            const size_t n = s.raw ? s.raw(chunk) : 0;
            if (n == 0) {
                s.ended = true;
                s.translator->finish(s.pending);
            } else {
                s.translator->translate(std::span<const uint8_t>(chunk.data(), std::min(n, chunk.size())), s.pending);
            }
        }
        const size_t n = std::min(buffer.size(), s.pending.size() - s.head);
        std::copy_n(s.pending.begin() + static_cast<std::ptrdiff_t>(s.head), n, buffer.begin());
        s.head += n;
        return n;
    };
}

}  // namespace qm
