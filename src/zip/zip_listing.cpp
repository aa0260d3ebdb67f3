#include "zip/zip_listing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "util/byte_reader.h"
#include "zip/zip_text.h"

namespace qm {

namespace {

constexpr uint32_t LOCAL_HEADER_SIGNATURE = 0x04034b50;    // "PK", 3, 4
constexpr uint32_t CENTRAL_HEADER_SIGNATURE = 0x02014b50;  // "PK", 1, 2
constexpr size_t LOCAL_HEADER_BYTES = 30;
constexpr size_t CENTRAL_HEADER_BYTES = 46;
constexpr size_t MAX_NAME_BYTES = 255;

constexpr std::array<std::string_view, 9> METHOD_NAMES = {
    "Stored ", "Shrunk ", "Reduce1", "Reduce2", "Reduce3", "Reduce4", "Implode", "NotSure", "DeflatN"};
// Methods newer than the table (Deflate64, BZip2, LZMA, AES...) are not told apart.
constexpr std::string_view UNKNOWN_METHOD = "Unknown";

constexpr std::string_view HEADING_1 = " Length  Method   Size  Ratio   Date    Time    CRC-32  Attr  Name";
constexpr std::string_view HEADING_2 = " ------  ------   ----- -----   ----    ----   -------- ----  ----";
constexpr std::string_view DASHES = " ------          ------  ---                                  -------";

uint32_t le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// 100 - 100 * compressed / uncompressed, rounded half away from zero. An empty member or an
// empty archive has no ratio; it shows 0, as a member that neither shrank nor grew. Ratios too
// large for 32 bits are held at the limit.
int32_t ratio_percent(int32_t compressed, int32_t uncompressed)
{
    if (uncompressed == 0)
        return 0;
    double r = std::round(100.0 - 100.0 * compressed / uncompressed);
    r = std::clamp(r, static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(r);
}

// Finds the central directory by hopping from local header to local header. Returns the
// position of the first central header, or nothing when the hops end anywhere else; `count`
// gets the number of local headers passed.
bool walk_local_headers(ZipSource& source, uint32_t& central, uint16_t& count)
{
    std::array<uint8_t, LOCAL_HEADER_BYTES> h{};
    const uint64_t size = source.size();
    uint64_t position = 0;
    for (;;) {
        if (position + LOCAL_HEADER_BYTES > size)
            return false;
        if (source.read_at(static_cast<uint32_t>(position), h) != h.size())
            return false;
        uint32_t signature = le32(&h[0]);
        if (signature == CENTRAL_HEADER_SIGNATURE) {
            central = static_cast<uint32_t>(position);
            return true;
        }
        if (signature != LOCAL_HEADER_SIGNATURE)
            return false;
        ++count;
        // In 64 bits, so that a skip distance past 4 GB cannot wrap round to an earlier header.
        position += LOCAL_HEADER_BYTES + le16(&h[26]) + le16(&h[28]) + uint64_t{le32(&h[18])};
    }
}

}  // namespace

uint32_t ZipMemorySource::size()
{
    return static_cast<uint32_t>(std::min<size_t>(m_bytes.size(), std::numeric_limits<uint32_t>::max()));
}

size_t ZipMemorySource::read_at(uint32_t position, std::span<uint8_t> out)
{
    if (position >= m_bytes.size())
        return 0;
    size_t n = std::min(out.size(), m_bytes.size() - position);
    std::memcpy(out.data(), m_bytes.data() + position, n);
    return n;
}

std::string zip_entry_line(uint32_t uncompressed, uint16_t method, uint32_t compressed, uint16_t date,
                           uint16_t time, uint32_t crc, uint8_t attributes, uint8_t flags, std::string_view name)
{
    // Sizes are shown as the signed 32-bit values the totals add up.
    const auto length = static_cast<int32_t>(uncompressed);
    const auto size = static_cast<int32_t>(compressed);
    std::string line;
    line.reserve(80);
    line += fit_right(long_text(length), 7);
    line += ' ';
    line += fit_right(method < METHOD_NAMES.size() ? METHOD_NAMES[method] : UNKNOWN_METHOD, 7);
    line += fit_right(long_text(size), 8);
    line += fit_right(long_text(ratio_percent(size, length)), 4);
    line += "% ";
    line += ' ';
    line += date_text(date);
    line += "  ";
    line += time_text(time);
    line += "  ";
    line += hex_long(crc);
    line += ' ';
    line += attr_text(attributes, flags);
    line += ' ';
    line += fit_left(name, 13);
    return line;
}

std::string zip_totals_line(int32_t uncompressed_total, int32_t compressed_total, int16_t count)
{
    std::string line = fit_right(long_text(uncompressed_total), 7);
    line.append(9, ' ');
    line += fit_right(long_text(compressed_total), 7);
    line += ' ';
    // Right-aligned in three places like a number written with a width: a longer one is kept
    // whole.
    std::string ratio = long_text(ratio_percent(compressed_total, uncompressed_total));
    if (ratio.size() < 3)
        ratio.insert(0, 3 - ratio.size(), ' ');
    line += ratio;
    line += '%';
    line.append(34, ' ');
    line += fit_right(long_text(count), 7);
    return line;
}

ZipListStatus zip_listing(ZipSource& source, const LineSink& line)
{
    uint32_t position = 0;
    uint16_t local_count = 0;
    if (!walk_local_headers(source, position, local_count))
        return ZipListStatus::corrupt;

    line(HEADING_1);
    line(HEADING_2);

    const uint32_t size = source.size();
    int16_t listed = 0;
    uint32_t uncompressed_total = 0;  // wraps like the 32-bit totals they stand for
    uint32_t compressed_total = 0;
    std::array<uint8_t, CENTRAL_HEADER_BYTES> h{};
    std::string name;
    for (;;) {
        // A directory cut short ends the listing with the totals of what was listed: a header
        // or name that cannot be read whole is not listed, so no byte of the header before it
        // is taken for this one.
        if (source.read_at(position, h) != h.size() || le32(&h[0]) != CENTRAL_HEADER_SIGNATURE)
            break;
        position += CENTRAL_HEADER_BYTES;
        const uint16_t name_length = le16(&h[28]);
        // Only 255 bytes of a name can be kept: the first ones, the rest is read past.
        name.resize(std::min<size_t>(name_length, MAX_NAME_BYTES));
        if (source.read_at(position, {reinterpret_cast<uint8_t*>(name.data()), name.size()}) != name.size())
            break;
        position += name_length;

        ++listed;
        const uint32_t compressed = le32(&h[20]);
        const uint32_t uncompressed = le32(&h[24]);
        line(zip_entry_line(uncompressed, le16(&h[10]), compressed, le16(&h[14]), le16(&h[12]), le32(&h[16]),
                            h[38], h[8], name));
        uncompressed_total += uncompressed;
        compressed_total += compressed;

        const uint64_t next = uint64_t{position} + le16(&h[30]) + le16(&h[32]);
        if (next >= size || static_cast<uint16_t>(listed) == local_count)
            break;
        position = static_cast<uint32_t>(next);
    }

    line(DASHES);
    line(zip_totals_line(static_cast<int32_t>(uncompressed_total), static_cast<int32_t>(compressed_total), listed));
    return ZipListStatus::listed;
}

}  // namespace qm
