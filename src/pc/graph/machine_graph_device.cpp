#include "pc/graph/machine_graph_device.h"

#include "pc/machine.h"
#include "pc/video/mode12.h"

namespace pc {

namespace {

constexpr uint32_t MAX_FILE_BYTES = 1 << 20;  // far beyond any font; a bound for odd files
constexpr uint16_t READ_CHUNK = 4096;

}  // namespace

int MachineGraphDevice::detect_adapter()
{
    switch (m_machine.profile().adapter) {
    case Adapter::vga: return 9;
    case Adapter::ega: return 3;
    case Adapter::cga: return 1;
    case Adapter::none: break;
    }
    return -2;
}

uint8_t MachineGraphDevice::video_mode()
{
    Regs regs;
    regs.ax = 0x0f00;
    m_machine.int86(0x10, regs);
    return static_cast<uint8_t>(regs.al() & 0x7f);
}

void MachineGraphDevice::set_video_mode(uint8_t mode)
{
    Regs regs;
    regs.ax = mode;
    m_machine.int86(0x10, regs);
}

std::span<uint8_t> MachineGraphDevice::screen()
{
    if (m_machine.vga().kind != DisplayKind::planar4)
        return {};
    return mode12_screen(m_machine.vga());
}

void MachineGraphDevice::set_palette_register(int index, uint8_t ega_value)
{
    Regs regs;
    regs.ax = 0x1000;
    regs.bx = make_word(ega_value, static_cast<uint8_t>(index));
    m_machine.int86(0x10, regs);
}

FileStatus MachineGraphDevice::read_file(std::string_view name, std::vector<uint8_t>& data)
{
    Dos& dos = m_machine.dos();
    uint16_t handle = 0;
    uint16_t error = dos.open(name, 0, handle);
    if (error == dos_error::FILE_NOT_FOUND || error == dos_error::PATH_NOT_FOUND)
        return FileStatus::not_found;
    if (error != dos_error::NONE)
        return FileStatus::io_error;
    uint32_t size = 0;
    error = dos.size(handle, size);
    if (error == dos_error::NONE && size > MAX_FILE_BYTES)
        error = dos_error::ACCESS_DENIED;
    data.clear();
    while (error == dos_error::NONE && data.size() < size) {
        uint8_t chunk[READ_CHUNK];
        uint16_t count = 0;
        error = dos.read(handle, chunk, count);
        if (count == 0)
            break;
        data.insert(data.end(), chunk, chunk + count);
    }
    dos.close(handle);
    return error == dos_error::NONE ? FileStatus::ok : FileStatus::io_error;
}

}  // namespace pc
