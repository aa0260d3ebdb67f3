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

std::string_view zip_list_error_line(ZipListResult result)
{
    switch (result) {
    case ZipListResult::listed: return {};
    case ZipListResult::not_found: return "Error - File not found.";
    case ZipListResult::corrupt: return "Error - Corrupted or Not a ZIP File.";
    }
    return {};
}

ZipListResult zip_list(Program& program, std::string_view name)
{
    pc::Runtime& rt = program.machine.runtime();
    // The central header's buffer, as the lister has always taken it from the heap.
    uint8_t* header_buffer = rt.get_mem(HEADER_BUFFER_BYTES);
    DosFile file(program.machine.dos());
    ZipListResult result = ZipListResult::listed;
    if (!file.open(name)) {
        result = ZipListResult::not_found;
    } else {
        DosZipSource source(file);
        if (zip_listing(source, [&](std::string_view line) { rt.crt().writeln(line); }) == ZipListStatus::corrupt)
            result = ZipListResult::corrupt;
        file.close();
    }
    if (result != ZipListResult::listed)
        rt.crt().writeln(zip_list_error_line(result));
    rt.free_mem(header_buffer, HEADER_BUFFER_BYTES);
    return result;
}

}  // namespace qm
