#include "host/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

namespace host {

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

size_t pixel_count(const pc::Frame& frame)
{
    return std::min(frame.pixels.size(),
                    static_cast<size_t>(std::max(frame.width, 0)) * static_cast<size_t>(std::max(frame.height, 0)));
}

// The highest DAC index among the frame's pixels; the palette needs the entries up to it.
// Sixteen bytes a step with the vector unit's byte maximum: a tall text picture has millions
// of pixels, and a byte at a time this scan cost as much as the picture's deflating.
uint8_t highest_index(const pc::Frame& frame)
{
    const uint8_t* p = frame.pixels.data();
    const size_t count = pixel_count(frame);
    size_t i = 0;
    uint8_t highest = 0;
#ifdef __SSE2__
    constexpr size_t STEP = 16;
    __m128i lanes = _mm_setzero_si128();
    for (; i + STEP <= count; i += STEP)
        lanes = _mm_max_epu8(lanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    alignas(16) std::array<uint8_t, STEP> lane_bytes;
    _mm_store_si128(reinterpret_cast<__m128i*>(lane_bytes.data()), lanes);
    highest = *std::max_element(lane_bytes.begin(), lane_bytes.end());
#endif
    for (; i < count; ++i)
        highest = std::max(highest, p[i]);
    return highest;
}

// The 16-colour modes (text, 12h) reach the DAC through the attribute controller's palette,
// whose entries are 6 bits: their frames use the first 64 DAC entries only.
constexpr int SIXTEEN_COLOUR_ENTRIES = 64;
constexpr int TEXT_LEVEL = 3;
constexpr int PICTURE_LEVEL = 1;

PngSettings settings_for_highest(uint8_t highest)
{
    if (highest < SIXTEEN_COLOUR_ENTRIES)
        return {TEXT_LEVEL, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE};
    return {PICTURE_LEVEL, Z_RLE, PNG_FILTER_NONE};
}

std::vector<uint8_t> encode_with(const pc::Frame& frame, const PngSettings& settings, uint8_t highest)
{
    std::vector<uint8_t> out;
    const size_t count = static_cast<size_t>(std::max(frame.width, 0)) * static_cast<size_t>(std::max(frame.height, 0));
    if (count == 0 || frame.pixels.size() < count)
        return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    out.reserve(count / 8 + 1024);
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette holds the entries up to the highest index the frame uses: a text screen
    // needs 16 of the 256, and a shorter palette is a smaller file with the same pixels.
    png_color palette[256];
    for (int i = 0; i <= highest; ++i) {
        palette[i].red = pc::Frame::expand6(frame.dac[static_cast<size_t>(i) * 3]);
        palette[i].green = pc::Frame::expand6(frame.dac[static_cast<size_t>(i) * 3 + 1]);
        palette[i].blue = pc::Frame::expand6(frame.dac[static_cast<size_t>(i) * 3 + 2]);
    }
    png_set_PLTE(png, info, palette, highest + 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
    png_set_compression_level(png, settings.compression_level);
    png_set_compression_strategy(png, settings.strategy);
    png_write_info(png, info);
    for (int y = 0; y < frame.height; ++y)
        png_write_row(png, &frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width)]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

PngSettings png_settings_for(const pc::Frame& frame)
{
    return settings_for_highest(highest_index(frame));
}

std::vector<uint8_t> encode_png(const pc::Frame& frame)
{
    const uint8_t highest = highest_index(frame);
    return encode_with(frame, settings_for_highest(highest), highest);
}

std::vector<uint8_t> encode_png(const pc::Frame& frame, const PngSettings& settings)
{
    return encode_with(frame, settings, highest_index(frame));
}

bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A name no other writer holds (the process and a counter), created exclusively with the
    // user's umask like any file they write; the leading dot keeps it out of listings.
    static std::atomic<unsigned> serial{0};
    const std::string temp = (dir / ("." + target.filename().string() + "." + std::to_string(getpid()) + "." +
                                     std::to_string(serial++) + ".tmp"))
                                 .string();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    if (done != bytes.size() || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool write_png(const std::string& path, const pc::Frame& frame)
{
    std::vector<uint8_t> bytes = encode_png(frame);
    return !bytes.empty() && write_file_atomically(path, bytes);
}

}  // namespace host
