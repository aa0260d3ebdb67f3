// Builds ZIP archives for tests: local headers with their data, the central directory and the
// end record, each field as the published layout places it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm::test {

struct ZipMember {
    std::string name;
    uint16_t method = 0;
    uint32_t compressed = 0;    // bytes of data stored (filler)
    uint32_t uncompressed = 0;
    uint32_t crc = 0;
    uint16_t date = 0, time = 0;
    uint8_t attributes = 0x20;
    uint16_t flags = 0;
    uint32_t local_compressed = UINT32_MAX;  // the local header's size, when it differs
    std::string extra, comment;
};

struct ZipBuild {
    std::vector<uint8_t> bytes;
    void u16(uint32_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    void text(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
};

// `central_extra` adds central entries for members that have no local header.
inline std::vector<uint8_t> make_zip(const std::vector<ZipMember>& members, const std::vector<ZipMember>& central_extra = {},
                                     const std::string& prefix = {})
{
    ZipBuild z;
    z.text(prefix);
    std::vector<uint32_t> offsets;
    for (const ZipMember& m : members) {
        offsets.push_back(static_cast<uint32_t>(z.bytes.size()));
        z.u32(0x04034b50);
        z.u16(20);
        z.u16(m.flags);
        z.u16(m.method);
        z.u16(m.time);
        z.u16(m.date);
        z.u32(m.crc);
        z.u32(m.local_compressed == UINT32_MAX ? m.compressed : m.local_compressed);
        z.u32(m.uncompressed);
        z.u16(static_cast<uint32_t>(m.name.size()));
        z.u16(static_cast<uint32_t>(m.extra.size()));
        z.text(m.name);
        z.text(m.extra);
        z.bytes.insert(z.bytes.end(), m.compressed, 0x5a);
    }
    const auto central = static_cast<uint32_t>(z.bytes.size());
    std::vector<ZipMember> all = members;
    all.insert(all.end(), central_extra.begin(), central_extra.end());
    for (size_t i = 0; i < all.size(); ++i) {
        const ZipMember& m = all[i];
        z.u32(0x02014b50);
        z.u16(20);
        z.u16(20);
        z.u16(m.flags);
        z.u16(m.method);
        z.u16(m.time);
        z.u16(m.date);
        z.u32(m.crc);
        z.u32(m.compressed);
        z.u32(m.uncompressed);
        z.u16(static_cast<uint32_t>(m.name.size()));
        z.u16(static_cast<uint32_t>(m.extra.size()));
        z.u16(static_cast<uint32_t>(m.comment.size()));
        z.u16(0);
        z.u16(0);
        z.u32(m.attributes);
        z.u32(i < offsets.size() ? offsets[i] : 0);
        z.text(m.name);
        z.text(m.extra);
        z.text(m.comment);
    }
    const auto size = static_cast<uint32_t>(z.bytes.size()) - central;
    z.u32(0x06054b50);
    z.u16(0);
    z.u16(0);
    z.u16(static_cast<uint32_t>(all.size()));
    z.u16(static_cast<uint32_t>(all.size()));
    z.u32(size);
    z.u32(central);
    z.u16(7);
    z.text("comment");
    return z.bytes;
}

}  // namespace qm::test
