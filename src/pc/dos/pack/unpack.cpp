// Choosing the decoder and checking the result. The CRC is zlib's CRC-32, the one ZIP uses.
#include "pc/dos/pack/unpack.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "pc/dos/pack/explode.h"
#include "pc/dos/pack/library_codecs.h"
#include "pc/dos/pack/unreduce.h"
#include "pc/dos/pack/unshrink.h"

namespace pc {

namespace {

// zlib's crc32 counts in uInt: go in pieces well below that.
constexpr size_t CRC_PIECE_BYTES = 1u << 30;

uint32_t crc32_of(std::span<const uint8_t> bytes)
{
    uLong crc = crc32(0, nullptr, 0);
    while (!bytes.empty()) {
        const size_t n = std::min(bytes.size(), CRC_PIECE_BYTES);
        crc = crc32(crc, bytes.data(), static_cast<uInt>(n));
        bytes = bytes.subspan(n);
    }
    return static_cast<uint32_t>(crc);
}

UnpackError decode(uint16_t method, uint16_t flags, std::span<const uint8_t> packed,
                   std::span<uint8_t> out)
{
    switch (method) {
    case zip_method::STORED:
        if (packed.size() < out.size())
            return UnpackError::TRUNCATED;
        std::copy_n(packed.begin(), out.size(), out.begin());
        return UnpackError::NONE;
    case zip_method::SHRUNK: return unshrink(packed, out);
    case zip_method::IMPLODED:
        return explode(packed,
                       {(flags & zip_flag::IMPLODE_8K_WINDOW) != 0,
                        (flags & zip_flag::IMPLODE_LITERAL_TREE) != 0},
                       out);
    case zip_method::DEFLATED: return inflate_raw(packed, out);
    case zip_method::BZIP2: return bunzip2(packed, out);
    default:
        if (method >= zip_method::REDUCED_1 && method <= zip_method::REDUCED_4)
            return unreduce(packed, method - zip_method::REDUCED_1 + 1, out);
        return UnpackError::UNSUPPORTED;
    }
}

}  // namespace

std::string_view unpack_error_text(UnpackError error)
{
    switch (error) {
    case UnpackError::NONE: return "no error";
    case UnpackError::TRUNCATED: return "packed data cut short";
    case UnpackError::CORRUPT: return "packed data damaged";
    case UnpackError::UNSUPPORTED: return "compression method not supported";
    case UnpackError::ENCRYPTED: return "encrypted";
    case UnpackError::TOO_LARGE: return "too large to unpack";
    case UnpackError::CRC_MISMATCH: return "CRC check failed";
    case UnpackError::UNREADABLE: return "pack could not be read";
    }
    return "unknown error";
}

std::string_view method_name(uint16_t method)
{
    static constexpr std::array<std::string_view, 15> NAMES = {
        "Stored",   "Shrunk",    "Reduced1", "Reduced2", "Reduced3",
        "Reduced4", "Imploded",  "Tokenized", "Deflated", "Deflate64",
        "PKImplode", "Method 11", "BZip2",     "Method 13", "LZMA"};
    return method < NAMES.size() ? NAMES[method] : "Unknown";
}

bool method_supported(uint16_t method)
{
    return method <= zip_method::IMPLODED || method == zip_method::DEFLATED ||
           method == zip_method::BZIP2;
}

UnpackError unpack_member(uint16_t method, uint16_t flags, uint32_t crc,
                          std::span<const uint8_t> packed, std::span<uint8_t> out)
{
    if (flags & (zip_flag::ENCRYPTED | zip_flag::STRONG_ENCRYPTION))
        return UnpackError::ENCRYPTED;
    if (!method_supported(method))
        return UnpackError::UNSUPPORTED;
    if (out.size() > MAX_MEMBER_BYTES || packed.size() > MAX_MEMBER_BYTES)
        return UnpackError::TOO_LARGE;
    if (const UnpackError error = decode(method, flags, packed, out); error != UnpackError::NONE)
        return error;
    return crc32_of(out) == crc ? UnpackError::NONE : UnpackError::CRC_MISMATCH;
}

}  // namespace pc
