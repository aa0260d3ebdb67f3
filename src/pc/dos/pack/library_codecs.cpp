// zlib and libbz2 take 32-bit counts; members are far below that (MAX_MEMBER_BYTES), and the
// callers have checked it. Output that the stream would give beyond `out` is not wanted: the
// member's size comes from the directory, and its CRC tells whether the two agree.
#include "pc/dos/pack/library_codecs.h"

#include <bzlib.h>
#include <zlib.h>

#include <limits>

namespace pc {

namespace {

bool fits_32_bits(size_t n)
{
    return n <= std::numeric_limits<unsigned int>::max();
}

}  // namespace

UnpackError inflate_raw(std::span<const uint8_t> packed, std::span<uint8_t> out)
{
    if (!fits_32_bits(packed.size()) || !fits_32_bits(out.size()))
        return UnpackError::TOO_LARGE;
    z_stream z {};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return UnpackError::UNSUPPORTED;
    // zlib never writes through next_in; its type predates const.
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const bool whole = z.avail_out == 0;
    inflateEnd(&z);
    if (status == Z_STREAM_END || (whole && status == Z_BUF_ERROR))
        return whole ? UnpackError::NONE : UnpackError::TRUNCATED;
    if (status == Z_BUF_ERROR)
        return UnpackError::TRUNCATED;
    return UnpackError::CORRUPT;
}

UnpackError bunzip2(std::span<const uint8_t> packed, std::span<uint8_t> out)
{
    if (!fits_32_bits(packed.size()) || !fits_32_bits(out.size()))
        return UnpackError::TOO_LARGE;
    bz_stream bz {};
    if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK)
        return UnpackError::UNSUPPORTED;
    // libbz2 never writes through next_in either.
    bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(packed.data()));
    bz.avail_in = static_cast<unsigned int>(packed.size());
    bz.next_out = reinterpret_cast<char*>(out.data());
    bz.avail_out = static_cast<unsigned int>(out.size());
    int status = BZ_OK;
    // libbz2 returns after each block: go on while it makes progress.
    while (status == BZ_OK && bz.avail_out > 0) {
        const unsigned int before_in = bz.avail_in, before_out = bz.avail_out;
        status = BZ2_bzDecompress(&bz);
        if (status == BZ_OK && bz.avail_in == before_in && bz.avail_out == before_out)
            break;
    }
    const bool whole = bz.avail_out == 0;
    BZ2_bzDecompressEnd(&bz);
    if (status == BZ_STREAM_END || (whole && status == BZ_OK))
        return whole ? UnpackError::NONE : UnpackError::TRUNCATED;
    if (status == BZ_OK)
        return UnpackError::TRUNCATED;
    return UnpackError::CORRUPT;
}

}  // namespace pc
