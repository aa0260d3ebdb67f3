// What the graphics library needs from the machine under it: the adapter for detection, the
// video mode set and read, the 16-colour screen as one byte a pixel, the attribute palette,
// and files from the current DOS directory (stroked fonts). The machine provides one over its
// BIOS, VGA and DOS (MachineGraphDevice); tests provide their own over a plain buffer.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pc {

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;

enum class FileStatus : uint8_t { ok, not_found, io_error };

class GraphDevice {
public:
    virtual ~GraphDevice() = default;

    // The adapter as the library's detection numbers it (-2 none, 1 CGA, 3 EGA, 9 VGA...).
    virtual int detect_adapter() = 0;
    // The BIOS video mode now set, and a mode set through the BIOS.
    virtual uint8_t video_mode() = 0;
    virtual void set_video_mode(uint8_t mode) = 0;
    // The 640 x 480 screen of the 16-colour mode, colour numbers 0-15, row after row. Valid
    // after set_video_mode(0x12) until the next mode set.
    virtual std::span<uint8_t> screen() = 0;
    // Attribute controller palette register `index` (0-15) takes the 6-bit EGA value.
    virtual void set_palette_register(int index, uint8_t ega_value) = 0;
    // Reads a whole file of the current DOS directory.
    virtual FileStatus read_file(std::string_view name, std::vector<uint8_t>& data) = 0;
};

}  // namespace pc
