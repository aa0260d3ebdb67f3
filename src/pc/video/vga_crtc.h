// The VGA's CRT controller, colour addresses: index at 3D4h, data at 3D5h.
//
//  01h  Horizontal Display End  character columns shown, less one
//  07h  Overflow            -x------ vertical display end bit 9
//                           ---x---- line compare bit 8
//                           ------x- vertical display end bit 8
//  08h  Preset Row Scan     -xx----- byte panning
//                           ---xxxxx first scan line of the top character row
//  09h  Maximum Scan Line   -x------ line compare bit 9
//                           ---xxxxx scan lines per character row, less one
//  0Ah  Cursor Start        --x----- cursor off
//                           ---xxxxx first scan line of the cursor
//  0Bh  Cursor End          ---xxxxx last scan line of the cursor
//  0Ch  Start Address High  the display start, in character cells (text) or bytes
//  0Dh  Start Address Low
//  0Eh  Cursor Location High
//  0Fh  Cursor Location Low
//  11h  Vertical Retrace End  x------- protects registers 00h-07h (but line compare bit 8)
//  12h  Vertical Display End  bits 0-7 of the last scan line shown
//  13h  Offset              words per character row, halved
//  18h  Line Compare        bits 0-7 of the scan line after which the display restarts at 0
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace pc {

class VgaCrtc {
public:
    static constexpr int REGISTERS = 0x19;

    void set_index(uint8_t index) { m_index = index; }
    uint8_t index() const { return m_index; }
    uint8_t read_data() const;
    void write_data(uint8_t value);

    uint8_t reg(int index) const { return m_regs[index]; }
    void load(std::span<const uint8_t, REGISTERS> values);

    uint16_t start_address() const { return static_cast<uint16_t>((m_regs[0x0c] << 8) | m_regs[0x0d]); }
    uint16_t cursor_location() const { return static_cast<uint16_t>((m_regs[0x0e] << 8) | m_regs[0x0f]); }
    int preset_row_scan() const { return m_regs[0x08] & 0x1f; }
    int max_scan_line() const { return m_regs[0x09] & 0x1f; }
    int line_compare() const;
    int cursor_start() const { return m_regs[0x0a] & 0x1f; }
    int cursor_end() const { return m_regs[0x0b] & 0x1f; }
    bool cursor_disabled() const { return (m_regs[0x0a] & 0x20) != 0; }
    int offset() const { return m_regs[0x13]; }
    int horizontal_display_end() const { return m_regs[0x01]; }
    int vertical_display_end() const
    {
        return m_regs[0x12] | ((m_regs[0x07] & 0x02) << 7) | ((m_regs[0x07] & 0x40) << 3);
    }

private:
    std::array<uint8_t, REGISTERS> m_regs{};
    uint8_t m_index = 0;
};

}  // namespace pc
