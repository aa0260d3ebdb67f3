#include "zip/zip_list.h"

#include "bitmap/dos_file.h"
#include "pc/machine.h"
#include "shell/program.h"
#include "zip/zip_listing.h"

namespace qm {

namespace {

constexpr uint32_t HEADER_BUFFER_BYTES = 46;

class DosZipSource : public ZipSource {
public:
    explicit DosZipSource(DosFile& file) : m_file(file), m_size(file.size()) {}
    uint32_t size() override { return m_size; }
    size_t read_at(uint32_t position, std::span<uint8_t> out) override
    {
        return m_file.seek(position) ? m_file.read(out) : 0;
    }

private:
    DosFile& m_file;
    uint32_t m_size;
};

}  // namespace

void zip_list(Program& program, std::string_view name)
{
    pc::Runtime& rt = program.machine.runtime();
    // The central header's buffer, as the lister has always taken it from the heap.
    uint8_t* header_buffer = rt.get_mem(HEADER_BUFFER_BYTES);
    DosFile file(program.machine.dos());
    if (!file.open(name)) {
        rt.crt().writeln("Error - File not found.");
    } else {
        DosZipSource source(file);
        if (zip_listing(source, [&](std::string_view line) { rt.crt().writeln(line); }) == ZipListStatus::corrupt)
            rt.crt().writeln("Error - Corrupted or Not a ZIP File.");
        file.close();
    }
    rt.free_mem(header_buffer, HEADER_BUFFER_BYTES);
}

}  // namespace qm
