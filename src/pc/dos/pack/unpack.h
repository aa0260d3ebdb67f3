// One member of a pack from its packed bytes to its own bytes: the method chosen by the
// directory's method number and flags, and the CRC-32 checked at the end.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/dos/pack/unpack_error.h"

namespace pc {

// The largest member unpacked, and the largest packed data read for one. A member of art is
// rarely above a megabyte; the limit leaves room for big pictures, nested packs and the
// long documents that packs carry, while a damaged or hostile directory entry can claim no
// more than this of the machine's memory. Sizes come from the directory and are refused
// before anything is allocated.
constexpr uint64_t MAX_MEMBER_BYTES = 64ull * 1024 * 1024;

namespace zip_method {
constexpr uint16_t STORED = 0;
constexpr uint16_t SHRUNK = 1;
constexpr uint16_t REDUCED_1 = 2;
constexpr uint16_t REDUCED_4 = 5;
constexpr uint16_t IMPLODED = 6;
constexpr uint16_t DEFLATED = 8;
constexpr uint16_t DEFLATE64 = 9;
constexpr uint16_t BZIP2 = 12;
}  // namespace zip_method

namespace zip_flag {
constexpr uint16_t ENCRYPTED = 0x0001;
constexpr uint16_t IMPLODE_8K_WINDOW = 0x0002;
constexpr uint16_t IMPLODE_LITERAL_TREE = 0x0004;
constexpr uint16_t DATA_DESCRIPTOR = 0x0008;
constexpr uint16_t STRONG_ENCRYPTION = 0x0040;
constexpr uint16_t UTF8_NAMES = 0x0800;
}  // namespace zip_flag

// The method's name as listers show it ("Shrunk", "Deflate64", "Method 14").
std::string_view method_name(uint16_t method);

// Whether this machine unpacks `method` at all.
bool method_supported(uint16_t method);

// Unpacks the member into all of `out` (its size from the directory) and checks it against
// `crc`. Encrypted members and unknown methods are refused before any work.
UnpackError unpack_member(uint16_t method, uint16_t flags, uint32_t crc,
                          std::span<const uint8_t> packed, std::span<uint8_t> out);

}  // namespace pc
