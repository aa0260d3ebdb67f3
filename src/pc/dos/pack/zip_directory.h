// A ZIP pack's table of contents, read the way unpackers read it: the end record found from
// the end of the pack (ZIP64's end record too), the central directory it points to, each
// member's local header only when the member is unpacked.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pc/dos/pack/unpack_error.h"

namespace pc {

// Where a pack's bytes come from: a host file, or the unpacked bytes of a pack inside a pack.
class PackSource {
public:
    virtual ~PackSource() = default;
    virtual uint64_t size() const = 0;
    // Reads up to out.size() bytes at `offset`; returns how many it read (fewer at the end or
    // when the host cannot read).
    virtual size_t read_at(uint64_t offset, std::span<uint8_t> out) const = 0;
};

class MemoryPackSource : public PackSource {
public:
    explicit MemoryPackSource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    uint64_t size() const override { return m_bytes.size(); }
    size_t read_at(uint64_t offset, std::span<uint8_t> out) const override;

private:
    std::span<const uint8_t> m_bytes;
};

// The central directory holds at most this many bytes that are read; a bigger one is read
// that far and marked damaged. 64 MB is some 600,000 members of 100-byte names.
constexpr uint64_t MAX_DIRECTORY_BYTES = 64ull * 1024 * 1024;
// The end record lies within its size plus the longest comment of the end of the pack.
constexpr size_t END_RECORD_BYTES = 22;
constexpr size_t MAX_END_SEARCH_BYTES = END_RECORD_BYTES + 0xffff;

struct PackEntry {
    std::string name;  // as stored, with "/" between folders (a backslash is taken as one)
    bool utf8_name = false;  // flag bit 11: the name is UTF-8, not code page 437
    bool directory = false;  // a name ending in "/"
    uint16_t method = 0;
    uint16_t flags = 0;
    uint16_t time = 0;  // DOS packed time and date
    uint16_t date = 0;
    uint32_t crc = 0;
    uint64_t packed_size = 0;
    uint64_t size = 0;
    uint64_t header_offset = 0;  // of the local header, in the source (a stub before the pack
                                 // already counted)
};

struct PackDirectory {
    std::vector<PackEntry> entries;  // in the directory's order
    // The end record or the directory was cut short or disagrees with itself: the entries are
    // those read whole (from the local headers when no directory was found).
    bool damaged = false;
};

// Reads the table of contents. False when `source` holds no ZIP pack at all.
bool read_pack_directory(const PackSource& source, PackDirectory& directory);

// Unpacks one member into `out` (resized to its size): the local header found, the packed
// bytes read, the method run, the CRC checked. Sizes above MAX_MEMBER_BYTES are refused
// before anything is allocated.
UnpackError unpack_entry(const PackSource& source, const PackEntry& entry, std::vector<uint8_t>& out);

}  // namespace pc
