#include "bitmap/pcx_view.h"

#include <algorithm>
#include <array>

#include "bitmap/dos_file.h"
#include "bitmap/pcx_decode.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace qm {

namespace {

constexpr uint16_t DAC_WRITE_INDEX = 0x3c8;
constexpr uint16_t DAC_DATA = 0x3c9;

bool header_check(DosFile& file, PcxHeader& header)
{
    std::array<uint8_t, PCX_HEADER_BYTES> bytes{};
    if (!file.seek(0) || file.read(bytes) != bytes.size())
        return false;
    header = parse_pcx_header(bytes);
    return pcx_header_ok(header);
}

bool palette_check(DosFile& file, uint32_t size)
{
    std::array<uint8_t, 1> marker{};
    return size >= PCX_PALETTE_BLOCK_BYTES && file.seek(static_cast<uint32_t>(size - PCX_PALETTE_BLOCK_BYTES)) &&
           file.read(marker) == 1 && marker[0] == PCX_PALETTE_MARKER;
}

void load_palette(Program& program, DosFile& file, uint32_t size)
{
    std::array<uint8_t, 768> rgb{};
    file.seek(size - 768);
    file.read(rgb);
    for (int i = 0; i < 256; ++i) {
        program.machine.out(DAC_WRITE_INDEX, static_cast<uint8_t>(i));
        for (int c = 0; c < 3; ++c)
            program.machine.out(DAC_DATA, static_cast<uint8_t>(rgb[static_cast<size_t>(i * 3 + c)] >> 2));
    }
}

}  // namespace

uint8_t pcx_view(Program& program, std::string_view name)
{
    pc::Runtime& rt = program.machine.runtime();
    uint8_t result = pcx_result::OK;
    uint8_t* buffer = rt.get_mem(PCX_PICTURE_BYTES);
    DosFile file(program.machine.dos());
    file.open(name);

    PcxHeader header;
    if (!header_check(file, header))
        result = pcx_result::BAD_HEADER;
    const uint32_t size = file.size();
    if (!palette_check(file, size))
        result = pcx_result::BAD_PALETTE;
    if (result != pcx_result::OK) {
        file.close();
        rt.free_mem(buffer, PCX_PICTURE_BYTES);
        return result;
    }

    // The part of the screen that a small or cut-short picture does not reach shows colour 0,
    // not whatever the heap held before.
    std::span<uint8_t, PCX_PICTURE_BYTES> picture(buffer, PCX_PICTURE_BYTES);
    std::fill(picture.begin(), picture.end(), uint8_t{0});
    file.seek(PCX_HEADER_BYTES);
    ByteFeed feed = file.feed();
    // A file that ends before its last row is shown as far as it goes, with result 0: there is
    // no code for it, and the rows that came are worth seeing.
    pcx_decode(feed, header, picture);

    pc::Regs regs;
    regs.ax = 0x0013;
    program.machine.int86(0x10, regs);
    load_palette(program, file, size);
    std::copy(picture.begin(), picture.end(), program.machine.vga().graphics_memory.begin());

    file.close();
    rt.free_mem(buffer, PCX_PICTURE_BYTES);
    return pcx_result::OK;
}

}  // namespace qm
