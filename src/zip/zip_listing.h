// The ZIP listing over any random-access byte source: the walk over the local headers that
// finds the central directory (or, where the walk fails, the end record), then one line per
// central header and the totals. The lister feeds it from a DOS file; tests, the fuzzer and
// the benchmark from memory.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace qm {

// What the listing reads from: the archive's size and reads at a position.
class ZipSource {
public:
    virtual ~ZipSource() = default;
    virtual uint32_t size() = 0;
    // Reads up to out.size() bytes at `position`; returns how many came.
    virtual size_t read_at(uint32_t position, std::span<uint8_t> out) = 0;
};

class ZipMemorySource : public ZipSource {
public:
    explicit ZipMemorySource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    uint32_t size() override;
    size_t read_at(uint32_t position, std::span<uint8_t> out) override;

private:
    std::span<const uint8_t> m_bytes;
};

enum class ZipListStatus : uint8_t {
    listed,     // heading, entries and totals were written
    corrupt,    // no central directory: the walk missed it and no end record leads to it
};

using LineSink = std::function<void(std::string_view line)>;

// Writes the listing line by line. Nothing is written when the archive is refused.
ZipListStatus zip_listing(ZipSource& source, const LineSink& line);

// One member line and the totals line, as the listing writes them.
std::string zip_entry_line(uint32_t uncompressed, uint16_t method, uint32_t compressed, uint16_t date,
                           uint16_t time, uint32_t crc, uint8_t attributes, uint8_t flags, std::string_view name);
std::string zip_totals_line(int32_t uncompressed_total, int32_t compressed_total, int16_t count);

}  // namespace qm
