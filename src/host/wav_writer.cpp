#include "host/wav_writer.h"

#include <algorithm>

namespace host {

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t BITS_PER_SAMPLE = 16;
// A RIFF size field is 32 bits; past that a WAV cannot say how long it is.
constexpr uint64_t MAX_DATA_BYTES = 0xffffffffULL - WavWriter::HEADER_BYTES;

void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, static_cast<uint16_t>(v));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::open(const std::string& path, int rate_hz, int channels)
{
    close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
        return false;
    m_rate = rate_hz;
    m_channels = channels;
    m_frames = 0;
    m_failed = false;
    write_header();
    return !m_failed;
}

void WavWriter::write_header()
{
    const uint64_t data_bytes = std::min<uint64_t>(m_frames * m_channels * 2, MAX_DATA_BYTES);
    uint8_t h[HEADER_BYTES] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                               'f', 'm', 't', ' ', 16, 0, 0, 0};
    put32(h + 4, static_cast<uint32_t>(36 + data_bytes));
    put16(h + 20, FORMAT_PCM);
    put16(h + 22, static_cast<uint16_t>(m_channels));
    put32(h + 24, static_cast<uint32_t>(m_rate));
    put32(h + 28, static_cast<uint32_t>(m_rate * m_channels * 2));
    put16(h + 32, static_cast<uint16_t>(m_channels * 2));
    put16(h + 34, BITS_PER_SAMPLE);
    h[36] = 'd';
    h[37] = 'a';
    h[38] = 't';
    h[39] = 'a';
    put32(h + 40, static_cast<uint32_t>(data_bytes));
    if (std::fseek(m_file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, m_file) != sizeof h)
        m_failed = true;
}

void WavWriter::write(const int16_t* samples, size_t frames)
{
    if (!m_file || frames == 0)
        return;
    // Little-endian on disk whatever the host's order.
    uint8_t buffer[4096];
    const size_t values = frames * static_cast<size_t>(m_channels);
    for (size_t done = 0; done < values;) {
        const size_t n = std::min(values - done, sizeof buffer / 2);
        for (size_t i = 0; i < n; ++i)
            put16(buffer + 2 * i, static_cast<uint16_t>(samples[done + i]));
        if (std::fwrite(buffer, 2, n, m_file) != n)
            m_failed = true;
        done += n;
    }
    m_frames += frames;
}

bool WavWriter::close()
{
    if (!m_file)
        return !m_failed;
    write_header();
    if (std::fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

}  // namespace host
