// Building text-art files in tests: byte appends with named fields, and SAUCE records.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace qmtest {

struct Bytes {
    std::vector<uint8_t> v;

    Bytes& u8(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            v.push_back(static_cast<uint8_t>(b));
        return *this;
    }
    Bytes& u16(int value) { return u8({value & 0xff, (value >> 8) & 0xff}); }
    Bytes& be32(uint32_t value)
    {
        return u8({static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 0xff),
                   static_cast<int>((value >> 8) & 0xff), static_cast<int>(value & 0xff)});
    }
    Bytes& text(const std::string& s)
    {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& fill(size_t count, uint8_t value)
    {
        v.insert(v.end(), count, value);
        return *this;
    }
    // A counting sequence (start, start + step, ...) of `count` bytes, cut to `mask`.
    Bytes& ramp(size_t count, int start, int step, int mask = 0xff)
    {
        for (size_t i = 0; i < count; ++i)
            v.push_back(static_cast<uint8_t>((start + static_cast<int>(i) * step) & mask));
        return *this;
    }
};

struct SauceFields {
    uint8_t data_type = 0;
    uint8_t file_type = 0;
    uint16_t tinfo1 = 0;
    uint16_t tinfo2 = 0;
    uint8_t flags = 0;
    uint8_t comments = 0;
};

// Ctrl-Z, the comment block the record counts (when any) and the 128-byte record.
inline void append_sauce(std::vector<uint8_t>& file, const SauceFields& f)
{
    file.push_back(0x1a);
    if (f.comments > 0) {
        const std::string comnt = "COMNT";
        file.insert(file.end(), comnt.begin(), comnt.end());
        file.insert(file.end(), 64u * f.comments, ' ');
    }
    std::vector<uint8_t> r(128, ' ');
    std::memcpy(r.data(), "SAUCE00", 7);
    r[94] = f.data_type;
    r[95] = f.file_type;
    r[96] = static_cast<uint8_t>(f.tinfo1);
    r[97] = static_cast<uint8_t>(f.tinfo1 >> 8);
    r[98] = static_cast<uint8_t>(f.tinfo2);
    r[99] = static_cast<uint8_t>(f.tinfo2 >> 8);
    r[100] = r[101] = r[102] = r[103] = 0;
    r[104] = f.comments;
    r[105] = f.flags;
    file.insert(file.end(), r.begin(), r.end());
}

}  // namespace qmtest
