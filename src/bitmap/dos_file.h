// A file opened for reading through DOS, closed when the object goes: the viewers' way to the
// disk. `feed` turns it into a ByteFeed that reads ahead in chunks from the current position.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "bitmap/byte_feed.h"

namespace pc {
class Dos;
}

namespace qm {

class DosFile {
public:
    explicit DosFile(pc::Dos& dos) : m_dos(dos) {}
    ~DosFile() { close(); }
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    bool open(std::string_view path);
    void close();
    bool is_open() const { return m_open; }

    // Reads up to out.size() bytes at the current position; returns how many came.
    size_t read(std::span<uint8_t> out);
    bool seek(uint32_t position);
    uint32_t size();

    // The bytes from the current position on, read in chunks as they are taken.
    ByteFeed feed();

private:
    static constexpr size_t CHUNK_BYTES = 16 * 1024;

    pc::Dos& m_dos;
    uint16_t m_handle = 0;
    bool m_open = false;
    std::vector<uint8_t> m_chunk;
};

}  // namespace qm
