// What can go wrong in unpacking a member of a pack, as a value every decoder returns.
#pragma once
#include <cstdint>
#include <string_view>

namespace pc {

enum class UnpackError : uint8_t {
    NONE,
    TRUNCATED,     // the packed data ends before the member is whole
    CORRUPT,       // the packed data breaks the method's rules
    UNSUPPORTED,   // a method this machine does not unpack
    ENCRYPTED,     // the member is enciphered; there is no password to give
    TOO_LARGE,     // the member's size is over MAX_MEMBER_BYTES
    CRC_MISMATCH,  // unpacked whole, but its CRC-32 is not the one the directory records
    UNREADABLE,    // the pack itself could not be read where the member lies
};

// A short English description, for messages.
std::string_view unpack_error_text(UnpackError error);

}  // namespace pc
