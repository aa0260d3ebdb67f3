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

[[noreturn]] void fatal(Program& program, std::string_view message, int exit_code)
{
    program.machine.runtime().crt().writeln(message);
    program.music.music_stop();
    program.machine.runtime().halt(exit_code);
}

}  // namespace

void zip_list(Program& program, std::string_view name)
{
    pc::Runtime& rt = program.machine.runtime();
    // The central header's buffer, as the lister has always taken it from the heap.
    uint8_t* header_buffer = rt.get_mem(HEADER_BUFFER_BYTES);
    DosFile file(program.machine.dos());
    if (!file.open(name))
        fatal(program, "Error - File not found.", EXIT_ZIP_NOT_FOUND);

    DosZipSource source(file);
    ZipListStatus status = zip_listing(source, [&](std::string_view line) { rt.crt().writeln(line); });
    if (status == ZipListStatus::corrupt) {
        file.close();
        fatal(program, "Error - Corrupted or Not a ZIP File.", EXIT_ZIP_CORRUPT);
    }
    file.close();
    rt.free_mem(header_buffer, HEADER_BUFFER_BYTES);
}

}  // namespace qm
