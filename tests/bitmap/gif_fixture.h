// Builders for GIF test data: a code packer that writes codes of given widths least
// significant bit first into sub-blocks, an LZW encoder that sizes its codes as GIF encoders
// do, and a whole-file builder. Tests write their streams with these instead of opaque bytes.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace qm::test {

class CodePacker {
public:
    void put(int code, int width)
    {
        m_bits |= static_cast<uint64_t>(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<uint8_t>(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // The minimum code size, then the packed codes in sub-blocks of `block` bytes, then the
    // terminator when `terminate`.
    std::vector<uint8_t> stream(int min_code_size, size_t block = 255, bool terminate = true)
    {
        std::vector<uint8_t> bytes = m_bytes;
        if (m_count > 0)
            bytes.push_back(static_cast<uint8_t>(m_bits));
        std::vector<uint8_t> out{static_cast<uint8_t>(min_code_size)};
        for (size_t i = 0; i < bytes.size(); i += block) {
            size_t n = std::min(block, bytes.size() - i);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i + n));
        }
        if (terminate)
            out.push_back(0);
        return out;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_bits = 0;
    int m_count = 0;
};

// LZW as GIF encoders write it: a clear code first, the code width raised when the next entry
// would not fit, and either a clear code when the table is about to fill (`clear_when_full`)
// or, without one, a full table kept to the end at 12 bits.
inline std::vector<uint8_t> lzw_encode(std::span<const uint8_t> pixels, int min_code_size, bool clear_when_full = true)
{
    const int clear = 1 << min_code_size;
    const int end = clear + 1;
    CodePacker packer;
    int width = min_code_size + 1;
    int next = end + 1;
    int max_code = 1 << width;
    std::map<std::pair<int, int>, int> dict;
    auto emit = [&](int code) {
        packer.put(code, width);
        if (next >= max_code && width < 12) {
            ++width;
            max_code = 1 << width;
        }
    };
    auto reset = [&] {
        dict.clear();
        next = end + 1;
        width = min_code_size + 1;
        max_code = 1 << width;
    };
    emit(clear);
    if (pixels.empty()) {
        emit(end);
        return packer.stream(min_code_size);
    }
    int current = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        int p = pixels[i];
        auto it = dict.find({current, p});
        if (it != dict.end()) {
            current = it->second;
            continue;
        }
        emit(current);
        if (clear_when_full && next >= 4095) {
            emit(clear);
            reset();
        } else if (next < 4096) {
            dict[{current, p}] = next++;
        }
        current = p;
    }
    emit(current);
    emit(end);
    return packer.stream(min_code_size);
}

struct GifFileSpec {
    uint16_t width = 1;
    uint16_t height = 1;
    bool interlaced = false;
    std::vector<uint8_t> global_table;  // RGB triples, a power of two of them, or empty
    std::vector<uint8_t> local_table;
    std::vector<uint8_t> image_data;    // from the minimum code size on
    std::vector<uint8_t> before_image;  // e.g. an extension block
};

inline int table_size_bits(size_t bytes)
{
    int n = 0;
    while ((size_t{3} << (n + 1)) < bytes)
        ++n;
    return n;
}

inline std::vector<uint8_t> make_gif(const GifFileSpec& s)
{
    std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a'};
    auto u16 = [&](uint16_t v) {
        f.push_back(static_cast<uint8_t>(v));
        f.push_back(static_cast<uint8_t>(v >> 8));
    };
    u16(s.width);
    u16(s.height);
    f.push_back(static_cast<uint8_t>(s.global_table.empty() ? 0 : 0x80 | table_size_bits(s.global_table.size())));
    f.push_back(0);  // background colour
    f.push_back(0);  // aspect ratio
    f.insert(f.end(), s.global_table.begin(), s.global_table.end());
    f.insert(f.end(), s.before_image.begin(), s.before_image.end());
    f.push_back(0x2c);
    u16(0);
    u16(0);
    u16(s.width);
    u16(s.height);
    uint8_t packed = s.interlaced ? 0x40 : 0;
    if (!s.local_table.empty())
        packed = static_cast<uint8_t>(packed | 0x80 | table_size_bits(s.local_table.size()));
    f.push_back(packed);
    f.insert(f.end(), s.local_table.begin(), s.local_table.end());
    f.insert(f.end(), s.image_data.begin(), s.image_data.end());
    f.push_back(0x3b);
    return f;
}

}  // namespace qm::test
