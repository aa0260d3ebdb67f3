#include "bitmap/dos_file.h"

#include <algorithm>

#include "pc/dos/dos.h"

namespace qm {

bool DosFile::open(std::string_view path)
{
    close();
    m_open = m_dos.open(path, 0, m_handle) == pc::dos_error::NONE;
    return m_open;
}

void DosFile::close()
{
    if (m_open)
        m_dos.close(m_handle);
    m_open = false;
}

size_t DosFile::read(std::span<uint8_t> out)
{
    size_t done = 0;
    while (m_open && done < out.size()) {
        // One DOS read moves at most 65,535 bytes.
        size_t want = std::min<size_t>(out.size() - done, 0xffff);
        uint16_t count = 0;
        if (m_dos.read(m_handle, out.subspan(done, want), count) != pc::dos_error::NONE || count == 0)
            break;
        done += count;
    }
    return done;
}

bool DosFile::seek(uint32_t position)
{
    uint32_t at = 0;
    return m_open && m_dos.seek(m_handle, static_cast<int32_t>(position), 0, at) == pc::dos_error::NONE;
}

uint32_t DosFile::size()
{
    uint32_t bytes = 0;
    if (!m_open || m_dos.size(m_handle, bytes) != pc::dos_error::NONE)
        return 0;
    return bytes;
}

ByteFeed DosFile::feed()
{
    m_chunk.resize(CHUNK_BYTES);
    return ByteFeed([this]() -> std::span<const uint8_t> {
        size_t n = read(m_chunk);
        return {m_chunk.data(), n};
    });
}

}  // namespace qm
