// The BIOS data area at segment 0040h: the 256 bytes through which BIOS services and programs
// share state. Fields keep their real offsets.
//
//  1Ah  word  keyboard buffer head (offset from 0040:0000 of the next key to read)
//  1Ch  word  keyboard buffer tail (offset where the next key will be stored)
//  1Eh  32    keyboard buffer: 16 words of (scan code << 8 | ASCII), 15 usable
//  49h  byte  current video mode          4Ah  word  columns
//  4Ch  word  page size in bytes           4Eh  word  page start offset
//  50h  8 words cursor position per page, (row << 8 | column)
//  60h  word  cursor type (start line << 8 | end line)
//  62h  byte  active page                  63h  word  CRTC base port (3D4h)
//  6Ch  dword timer ticks since midnight   70h  byte  midnight passed (set when 6Ch starts over)
//  84h  byte  rows less one
//  85h  word  character height             89h  byte  VGA flags: bit 4 400 scan lines,
//                                                     bit 7 200 (neither: 350)
#pragma once
#include <array>
#include <cstdint>

namespace pc {

namespace bda {
constexpr uint16_t KEYBOARD_HEAD = 0x1a;
constexpr uint16_t KEYBOARD_TAIL = 0x1c;
constexpr uint16_t KEYBOARD_BUFFER = 0x1e;
constexpr uint16_t KEYBOARD_BUFFER_END = 0x3e;
constexpr uint16_t VIDEO_MODE = 0x49;
constexpr uint16_t VIDEO_COLUMNS = 0x4a;
constexpr uint16_t VIDEO_PAGE_SIZE = 0x4c;
constexpr uint16_t VIDEO_PAGE_START = 0x4e;
constexpr uint16_t CURSOR_POSITION = 0x50;
constexpr uint16_t CURSOR_TYPE = 0x60;
constexpr uint16_t ACTIVE_PAGE = 0x62;
constexpr uint16_t CRTC_BASE = 0x63;
constexpr uint16_t TIMER_TICKS = 0x6c;
constexpr uint16_t TIMER_MIDNIGHT = 0x70;
// The tick count starts over after 24 hours: 1800B0h ticks of 65536 / 1193182 s.
constexpr uint32_t TICKS_PER_DAY = 0x1800b0;
constexpr uint16_t VIDEO_ROWS = 0x84;
constexpr uint16_t CHAR_HEIGHT = 0x85;
constexpr uint16_t VGA_FLAGS = 0x89;
constexpr uint8_t VGA_FLAGS_400_LINES = 0x10;
constexpr uint8_t VGA_FLAGS_200_LINES = 0x80;
}  // namespace bda

class BiosDataArea {
public:
    uint8_t byte(uint16_t offset) const { return m_bytes[offset & 0xff]; }
    uint16_t word(uint16_t offset) const
    {
        return static_cast<uint16_t>(m_bytes[offset & 0xff] | (m_bytes[(offset + 1) & 0xff] << 8));
    }
    uint32_t dword(uint16_t offset) const
    {
        return word(offset) | (static_cast<uint32_t>(word(static_cast<uint16_t>(offset + 2))) << 16);
    }
    void set_byte(uint16_t offset, uint8_t value) { m_bytes[offset & 0xff] = value; }
    void set_word(uint16_t offset, uint16_t value)
    {
        m_bytes[offset & 0xff] = static_cast<uint8_t>(value);
        m_bytes[(offset + 1) & 0xff] = static_cast<uint8_t>(value >> 8);
    }
    void set_dword(uint16_t offset, uint32_t value)
    {
        set_word(offset, static_cast<uint16_t>(value));
        set_word(static_cast<uint16_t>(offset + 2), static_cast<uint16_t>(value >> 16));
    }

private:
    std::array<uint8_t, 256> m_bytes{};
};

}  // namespace pc
