// Record layouts (all little-endian):
//   end record       50 4B 05 06, disk, directory's disk, entries here, entries, directory
//                    size, directory offset, comment length (22 bytes + comment)
//   ZIP64 locator    50 4B 06 07, disk, ZIP64 end record offset (8), disks (20 bytes, right
//                    before the end record)
//   ZIP64 end record 50 4B 06 06, record size (8), versions, disks, entries here (8),
//                    entries (8), directory size (8), directory offset (8)
//   central header   50 4B 01 02, made by, needed, flags, method, time, date, CRC, packed
//                    size, size, name length, extra length, comment length, disk, internal
//                    attributes, external attributes (4), local header offset (46 bytes),
//                    then name, extra fields (ZIP64's is tag 0001), comment
//   local header     50 4B 03 04, needed, flags, method, time, date, CRC, packed size, size,
//                    name length, extra length (30 bytes), then name, extra, data
// A self-extracting pack has a program before it, and its offsets count from the pack's own
// start: the distance between where the directory is and where the end record says it is
// moves every offset.
#include "pc/dos/pack/zip_directory.h"

#include <algorithm>
#include <cstring>

#include "pc/dos/pack/unpack.h"
#include "util/byte_reader.h"

namespace pc {

namespace {

constexpr uint32_t END_SIGNATURE = 0x06054b50;
constexpr uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064b50;
constexpr uint32_t ZIP64_END_SIGNATURE = 0x06064b50;
constexpr uint32_t CENTRAL_SIGNATURE = 0x02014b50;
constexpr uint32_t LOCAL_SIGNATURE = 0x04034b50;
constexpr size_t ZIP64_LOCATOR_BYTES = 20;
constexpr size_t ZIP64_END_BYTES = 56;
constexpr size_t CENTRAL_HEADER_BYTES = 46;
constexpr size_t LOCAL_HEADER_BYTES = 30;
constexpr uint16_t ZIP64_EXTRA_TAG = 0x0001;
constexpr uint32_t ZIP64_MARK_32 = 0xffffffff;
// A pack without a directory is walked by its local headers this far at most.
constexpr size_t MAX_LOCAL_WALK_ENTRIES = 65535;

uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

std::vector<uint8_t> read_bytes(const PackSource& source, uint64_t offset, size_t count)
{
    if (offset >= source.size())
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(count, source.size() - offset)));
    bytes.resize(source.read_at(offset, bytes));
    return bytes;
}

bool signature_at(const PackSource& source, uint64_t offset, uint32_t signature)
{
    const std::vector<uint8_t> b = read_bytes(source, offset, 4);
    return b.size() == 4 && le32(b.data()) == signature;
}

std::string stored_name(std::span<const uint8_t> bytes)
{
    std::string name(bytes.begin(), bytes.end());
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

struct EndRecord {
    uint64_t position = 0;  // of the end record (ZIP64's, when there is one)
    uint64_t entries = 0;
    uint64_t directory_size = 0;
    uint64_t directory_offset = 0;
};

// The last end record whose comment ends with the pack; failing that, the last one at all
// (a pack with bytes appended after it).
bool find_end_record(const PackSource& source, EndRecord& end)
{
    const uint64_t size = source.size();
    if (size < END_RECORD_BYTES)
        return false;
    const uint64_t tail_start = size - std::min<uint64_t>(size, MAX_END_SEARCH_BYTES);
    const std::vector<uint8_t> tail = read_bytes(source, tail_start, size - tail_start);
    if (tail.size() < END_RECORD_BYTES)
        return false;
    size_t found = SIZE_MAX;
    for (size_t i = tail.size() - END_RECORD_BYTES + 1; i-- > 0;) {
        if (le32(&tail[i]) != END_SIGNATURE)
            continue;
        const size_t comment = tail[i + 20] | tail[i + 21] << 8;
        if (i + END_RECORD_BYTES + comment == tail.size()) {
            found = i;
            break;
        }
        if (found == SIZE_MAX)
            found = i;
    }
    if (found == SIZE_MAX)
        return false;
    util::ByteReader r{std::span(tail).subspan(found + 8)};
    end.position = tail_start + found;
    const uint16_t entries = (r.skip(2), r.u16());
    end.entries = entries;
    end.directory_size = r.u32();
    end.directory_offset = r.u32();

    // ZIP64: the locator right before the end record leads to the 64-bit end record.
    if (end.position < ZIP64_LOCATOR_BYTES)
        return true;
    const std::vector<uint8_t> loc = read_bytes(source, end.position - ZIP64_LOCATOR_BYTES,
                                                ZIP64_LOCATOR_BYTES);
    if (loc.size() < ZIP64_LOCATOR_BYTES || le32(loc.data()) != ZIP64_LOCATOR_SIGNATURE)
        return true;
    util::ByteReader lr{std::span(loc).subspan(8)};
    const uint64_t recorded = lr.u32() | static_cast<uint64_t>(lr.u32()) << 32;
    // The record lies right before the locator; a stub before the pack moves it from where
    // the locator says.
    uint64_t at = recorded;
    if (!signature_at(source, at, ZIP64_END_SIGNATURE)) {
        if (end.position < ZIP64_LOCATOR_BYTES + ZIP64_END_BYTES)
            return true;
        at = end.position - ZIP64_LOCATOR_BYTES - ZIP64_END_BYTES;
        if (!signature_at(source, at, ZIP64_END_SIGNATURE))
            return true;
    }
    const std::vector<uint8_t> rec = read_bytes(source, at, ZIP64_END_BYTES);
    if (rec.size() < ZIP64_END_BYTES)
        return true;
    util::ByteReader er{std::span(rec).subspan(32)};
    auto u64 = [&] { return er.u32() | static_cast<uint64_t>(er.u32()) << 32; };
    end.position = at;
    end.entries = u64();
    end.directory_size = u64();
    end.directory_offset = u64();
    return true;
}

// The ZIP64 extra field holds the 64-bit size, packed size and offset, each only when the
// central header's own field is all ones, in that order.
void apply_zip64_extra(std::span<const uint8_t> extra, PackEntry& e, bool size64, bool packed64,
                       bool offset64)
{
    util::ByteReader r(extra);
    while (r.remaining() >= 4) {
        const uint16_t tag = r.u16();
        const uint16_t length = r.u16();
        if (tag != ZIP64_EXTRA_TAG || length > r.remaining()) {
            r.skip(length);
            continue;
        }
        util::ByteReader f(extra.subspan(r.position(), length));
        auto u64 = [&] { return f.u32() | static_cast<uint64_t>(f.u32()) << 32; };
        if (size64)
            e.size = u64();
        if (packed64)
            e.packed_size = u64();
        if (offset64)
            e.header_offset = u64();
        return;
    }
}

void read_central_directory(std::span<const uint8_t> dir, int64_t shift, PackDirectory& out)
{
    util::ByteReader r(dir);
    while (r.remaining() >= CENTRAL_HEADER_BYTES) {
        const size_t start = r.position();
        if (r.u32() != CENTRAL_SIGNATURE) {
            out.damaged = true;
            return;
        }
        PackEntry e;
        r.skip(4);  // versions
        e.flags = r.u16();
        e.method = r.u16();
        e.time = r.u16();
        e.date = r.u16();
        e.crc = r.u32();
        const uint32_t packed = r.u32();
        const uint32_t size = r.u32();
        const size_t name_length = r.u16();
        const size_t extra_length = r.u16();
        const size_t comment_length = r.u16();
        r.skip(8);  // disk, internal and external attributes
        const uint32_t offset = r.u32();
        if (r.remaining() < name_length + extra_length + comment_length) {
            out.damaged = true;
            return;
        }
        const size_t name_at = start + CENTRAL_HEADER_BYTES;
        e.name = stored_name(dir.subspan(name_at, name_length));
        e.utf8_name = (e.flags & zip_flag::UTF8_NAMES) != 0;
        e.directory = !e.name.empty() && e.name.back() == '/';
        e.packed_size = packed;
        e.size = size;
        e.header_offset = offset;
        apply_zip64_extra(dir.subspan(name_at + name_length, extra_length), e,
                          size == ZIP64_MARK_32, packed == ZIP64_MARK_32, offset == ZIP64_MARK_32);
        e.header_offset += static_cast<uint64_t>(shift);
        r.skip(name_length + extra_length + comment_length);
        out.entries.push_back(std::move(e));
    }
    if (r.remaining() != 0)
        out.damaged = true;
}

// With no end record (a pack cut short, say), the local headers are walked from the first
// one, as far as their sizes are known.
bool walk_local_headers(const PackSource& source, PackDirectory& out)
{
    uint64_t at = 0;
    while (out.entries.size() < MAX_LOCAL_WALK_ENTRIES) {
        const std::vector<uint8_t> h = read_bytes(source, at, LOCAL_HEADER_BYTES);
        if (h.size() < LOCAL_HEADER_BYTES || le32(h.data()) != LOCAL_SIGNATURE)
            break;
        util::ByteReader r(h);
        r.skip(6);
        PackEntry e;
        e.flags = r.u16();
        e.method = r.u16();
        e.time = r.u16();
        e.date = r.u16();
        e.crc = r.u32();
        e.packed_size = r.u32();
        e.size = r.u32();
        const size_t name_length = r.u16();
        const size_t extra_length = r.u16();
        const std::vector<uint8_t> name = read_bytes(source, at + LOCAL_HEADER_BYTES, name_length);
        if (name.size() < name_length)
            break;
        e.name = stored_name(name);
        e.utf8_name = (e.flags & zip_flag::UTF8_NAMES) != 0;
        e.directory = !e.name.empty() && e.name.back() == '/';
        e.header_offset = at;
        // Sizes after the data (a data descriptor) cannot be known without unpacking.
        const bool sizes_unknown = (e.flags & zip_flag::DATA_DESCRIPTOR) && e.packed_size == 0;
        if (!sizes_unknown)
            out.entries.push_back(e);
        if (sizes_unknown)
            break;
        at += LOCAL_HEADER_BYTES + name_length + extra_length + e.packed_size;
    }
    return !out.entries.empty();
}

}  // namespace

size_t MemoryPackSource::read_at(uint64_t offset, std::span<uint8_t> out) const
{
    if (offset >= m_bytes.size() || out.empty())
        return 0;
    const size_t n = std::min<uint64_t>(out.size(), m_bytes.size() - offset);
    std::memcpy(out.data(), m_bytes.data() + offset, n);
    return n;
}

bool read_pack_directory(const PackSource& source, PackDirectory& directory)
{
    directory = PackDirectory{};
    EndRecord end;
    if (!find_end_record(source, end)) {
        directory.damaged = true;
        return walk_local_headers(source, directory);
    }
    // Where the directory is: as recorded, or right before the end record when a stub moved
    // the pack (or the recorded place holds no directory).
    int64_t shift = 0;
    uint64_t at = end.directory_offset;
    if (end.directory_size <= end.position && !signature_at(source, at, CENTRAL_SIGNATURE)) {
        const uint64_t actual = end.position - end.directory_size;
        if (signature_at(source, actual, CENTRAL_SIGNATURE)) {
            shift = static_cast<int64_t>(actual - end.directory_offset);
            at = actual;
        }
    }
    if (end.entries == 0 && end.directory_size == 0)
        return true;  // an empty pack
    const uint64_t want = std::min(end.directory_size, MAX_DIRECTORY_BYTES);
    const std::vector<uint8_t> dir = read_bytes(source, at, static_cast<size_t>(want));
    if (dir.size() < end.directory_size)
        directory.damaged = true;
    read_central_directory(dir, shift, directory);
    if (directory.entries.size() != end.entries)
        directory.damaged = true;
    if (directory.entries.empty() && directory.damaged) {
        PackDirectory walked;
        if (walk_local_headers(source, walked)) {
            directory.entries = std::move(walked.entries);
        }
    }
    return true;
}

UnpackError unpack_entry(const PackSource& source, const PackEntry& entry, std::vector<uint8_t>& out)
{
    out.clear();
    if (entry.flags & (zip_flag::ENCRYPTED | zip_flag::STRONG_ENCRYPTION))
        return UnpackError::ENCRYPTED;
    if (!method_supported(entry.method))
        return UnpackError::UNSUPPORTED;
    if (entry.size > MAX_MEMBER_BYTES || entry.packed_size > MAX_MEMBER_BYTES)
        return UnpackError::TOO_LARGE;
    const std::vector<uint8_t> h = read_bytes(source, entry.header_offset, LOCAL_HEADER_BYTES);
    if (h.size() < LOCAL_HEADER_BYTES)
        return UnpackError::TRUNCATED;
    if (le32(h.data()) != LOCAL_SIGNATURE)
        return UnpackError::CORRUPT;
    const uint64_t data_at = entry.header_offset + LOCAL_HEADER_BYTES + (h[26] | h[27] << 8) +
                             (h[28] | h[29] << 8);
    const std::vector<uint8_t> packed =
        read_bytes(source, data_at, static_cast<size_t>(entry.packed_size));
    out.resize(static_cast<size_t>(entry.size));
    const UnpackError error = unpack_member(entry.method, entry.flags, entry.crc, packed, out);
    if (error != UnpackError::NONE)
        out.clear();
    return error;
}

}  // namespace pc
