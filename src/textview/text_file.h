// A file read the way the run time reads a text file: byte by byte through a buffer, ending at
// its physical end or at its first Ctrl-Z, so the SAUCE record behind an art file's Ctrl-Z is
// never seen.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace qm {

class TextFile {
public:
    // Fills the buffer with the next bytes of the file and returns how many; 0 at the end or
    // on a read error, after which the file counts as ended.
    using Source = std::function<size_t(std::span<uint8_t>)>;

    explicit TextFile(Source source) : m_source(std::move(source)) {}

    // Each LF of the file counts as CR LF (modern mode, for a file without any CR).
    void set_lf_as_crlf(bool on) { m_lf_as_crlf = on; }
    // The made-up CRs are not in buffered(): a reader of LF-as-CR-LF files goes byte by byte.
    bool lf_as_crlf() const { return m_lf_as_crlf; }

    // At the physical end, or the next byte is 26.
    bool eof();
    // The next byte is CR (13).
    bool next_is_cr();
    // The next byte, and past it; 26 at the end, as the run time's Read gives it there.
    uint8_t read();
    // Past the next CR, and one LF right after it if there is one.
    void skip_line_end();

    // The bytes read ahead and not taken yet, reading more when there are none; empty only at
    // the physical end. They may hold the 26 that ends the file: the caller stops there.
    std::span<const uint8_t> buffered()
    {
        if (m_pos >= m_length)
            refill();
        return {m_buffer.data() + m_pos, m_length - m_pos};
    }
    // Takes `count` bytes of buffered() (at most its size).
    void take(size_t count) { m_pos += count; }

private:
    // The next byte without taking it, or -1 at the physical end.
    int peek()
    {
        const int b = m_pos < m_length ? m_buffer[m_pos] : refill();
        return b == LINE_FEED && m_lf_as_crlf && !m_gave_cr ? CARRIAGE_RETURN : b;
    }
    // Past the next byte: a CR made up before an LF first, then the LF itself.
    void advance()
    {
        if (m_lf_as_crlf && !m_gave_cr && m_buffer[m_pos] == LINE_FEED) {
            m_gave_cr = true;
            return;
        }
        m_gave_cr = false;
        ++m_pos;
    }
    int refill();

    static constexpr int LINE_FEED = 10;
    static constexpr int CARRIAGE_RETURN = 13;
    static constexpr size_t BUFFER_BYTES = 4096;
    Source m_source;
    std::array<uint8_t, BUFFER_BYTES> m_buffer{};
    size_t m_length = 0;
    size_t m_pos = 0;
    bool m_ended = false;
    bool m_lf_as_crlf = false;
    bool m_gave_cr = false;  // the CR made up before the LF at m_pos was read
};

// A source that hands out `bytes` as a file's contents; the bytes must outlive the reading.
TextFile::Source bytes_source(std::span<const uint8_t> bytes);

}  // namespace qm
