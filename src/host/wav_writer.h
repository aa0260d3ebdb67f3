// Sound as a WAV file: RIFF, 16-bit PCM, written as it comes and its sizes filled in at the
// end, so a run of any length streams to disk in constant memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

class WavWriter {
public:
    static constexpr size_t HEADER_BYTES = 44;

    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates `path` for `channels` interleaved channels at `rate_hz`. False when it cannot.
    bool open(const std::string& path, int rate_hz, int channels);
    // Appends `frames` frames of interleaved samples.
    void write(const int16_t* samples, size_t frames);
    // Fills in the sizes and closes; false when any write failed.
    bool close();
    uint64_t frames_written() const { return m_frames; }

private:
    void write_header();

    std::FILE* m_file = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    uint64_t m_frames = 0;
    bool m_failed = false;
};

}  // namespace host
