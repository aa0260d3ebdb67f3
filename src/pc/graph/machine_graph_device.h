// The graphics library's device on the emulated PC: detection from the machine profile's
// adapter, mode sets and the palette through the video BIOS (interrupt 10h), the screen of
// mode 12h, and files through DOS.
#pragma once
#include "pc/graph/graph_device.h"

namespace pc {

class Machine;

class MachineGraphDevice : public GraphDevice {
public:
    explicit MachineGraphDevice(Machine& machine) : m_machine(machine) {}

    int detect_adapter() override;
    uint8_t video_mode() override;
    void set_video_mode(uint8_t mode) override;
    std::span<uint8_t> screen() override;
    void set_palette_register(int index, uint8_t ega_value) override;
    FileStatus read_file(std::string_view name, std::vector<uint8_t>& data) override;

private:
    Machine& m_machine;
};

}  // namespace pc
