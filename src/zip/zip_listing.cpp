#include "zip/zip_listing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "util/byte_reader.h"
#include "zip/zip_text.h"

namespace qm {

namespace {

constexpr uint32_t LOCAL_HEADER_SIGNATURE = 0x04034b50;    // "PK", 3, 4
constexpr uint32_t CENTRAL_HEADER_SIGNATURE = 0x02014b50;  // "PK", 1, 2
constexpr size_t LOCAL_HEADER_BYTES = 30;
constexpr size_t CENTRAL_HEADER_BYTES = 46;
constexpr size_t MAX_NAME_BYTES = 255;

//  End of central directory record, at the end of the archive before its comment:
//    0  4  06054B50h ("PK", 5, 6)     4  2  number of this disk    6  2  disk of the directory
//    8  2  entries on this disk      10  2  entries in all         12  4  size of the directory
//   16  4  offset of the directory from the archive's start      20  2  comment length
constexpr uint32_t END_RECORD_SIGNATURE = 0x06054b50;
constexpr size_t END_RECORD_BYTES = 22;
constexpr size_t MAX_COMMENT_BYTES = 0xffff;
// An entry count of FFFFh says that the real count lies in a ZIP64 record.
constexpr uint16_t ZIP64_COUNT = 0xffff;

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

// Where the central directory starts and how many entries the listing takes from it.
struct CentralDirectory {
    uint32_t position = 0;
    std::optional<uint16_t> count;  // none: as long as the headers go on
};

// Finds the central directory from the end record, for the archives whose local headers do not
// lead to it: a program in front of the first header (a self-extracting archive), sizes left to
// data descriptors, no members at all. The record is looked for backwards from the end, as far
// as the longest comment reaches; the directory lies where the record says, or, when a program
// was put in front of an archive without its offsets being moved, right before the record.
std::optional<CentralDirectory> find_from_end_record(ZipSource& source)
{
    const uint32_t size = source.size();
    if (size < END_RECORD_BYTES)
        return std::nullopt;
    const uint32_t tail_start = size - static_cast<uint32_t>(std::min<size_t>(size, END_RECORD_BYTES + MAX_COMMENT_BYTES));
    std::vector<uint8_t> tail(size - tail_start);
    tail.resize(source.read_at(tail_start, tail));
    auto starts_central = [&](uint32_t position) {
        std::array<uint8_t, 4> signature{};
        return source.read_at(position, signature) == signature.size() && le32(signature.data()) == CENTRAL_HEADER_SIGNATURE;
    };
    for (size_t at = tail.size() >= END_RECORD_BYTES ? tail.size() - END_RECORD_BYTES + 1 : 0; at-- > 0;) {
        const uint8_t* r = &tail[at];
        if (le32(r) != END_RECORD_SIGNATURE || at + END_RECORD_BYTES + le16(r + 20) > tail.size())
            continue;
        const uint32_t record = tail_start + static_cast<uint32_t>(at);
        const uint16_t entries = le16(r + 10);
        const uint32_t directory_size = le32(r + 12);
        const uint32_t stated = le32(r + 16);
        CentralDirectory found;
        if (entries != ZIP64_COUNT)
            found.count = entries;
        if (entries == 0 || (stated < record && starts_central(stated))) {
            found.position = entries == 0 ? record : stated;
            return found;
        }
        if (directory_size <= record && starts_central(record - directory_size)) {
            found.position = record - directory_size;
            return found;
        }
    }
    return std::nullopt;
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
    // The walk decides wherever it reaches the directory, so every archive it lists is listed
    // as it always was; only where it fails does the end record take over.
    CentralDirectory directory;
    uint16_t local_count = 0;
    if (walk_local_headers(source, directory.position, local_count)) {
        directory.count = local_count;
    } else if (auto found = find_from_end_record(source)) {
        directory = *found;
    } else {
        return ZipListStatus::corrupt;
    }
    uint32_t position = directory.position;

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
        if (next >= size || (directory.count && static_cast<uint16_t>(listed) == *directory.count))
            break;
        position = static_cast<uint32_t>(next);
    }

    line(DASHES);
    line(zip_totals_line(static_cast<int32_t>(uncompressed_total), static_cast<int32_t>(compressed_total), listed));
    return ZipListStatus::listed;
}

}  // namespace qm
