// The VESA BIOS Extension (VBE 1.2) of the video BIOS: interrupt 10h with AH=4Fh, and the
// banked 256-colour modes 100h-107h seen through a 64 KB window at A000h. The window's
// granularity comes from the machine profile (64 KB or 4 KB); with granularity 0 there is no
// VBE at all and AH=4Fh calls come back unanswered (AX as it was, so AH stays 4Fh).
//
//  AX=4F00h  controller information     (typed: controller_info)
//  AX=4F01h  mode information, CX=mode  (typed: mode_info; through int86 only the status)
//  AX=4F02h  set mode BX (bit 15: keep the video memory)
//  AX=4F03h  current mode in BX
//  AX=4F05h  window control: BH=0 set window BL to position DX, BH=1 read it into DX
//  Status in AX: 004Fh done, 014Fh refused.
//
// Interrupts here carry registers only, so the two functions that fill a buffer at ES:DI are
// typed machine calls. The mode information's WinFuncPtr is a handle for far_call, which
// stands in for the far call into the ROM's window function.
#pragma once
#include <cstdint>
#include <span>

#include "pc/regs.h"

namespace pc {

class Machine;

namespace vbe {
constexpr uint16_t STATUS_OK = 0x004f;
constexpr uint16_t STATUS_FAILED = 0x014f;
constexpr uint16_t WINDOW_SEGMENT = 0xa000;
constexpr uint32_t WINDOW_BYTES = 64 * 1024;
// Where the window function lives in the ROM (segment C000h), as WinFuncPtr gives it.
constexpr uint16_t WINDOW_FUNCTION_SEGMENT = 0xc000;
constexpr uint16_t WINDOW_FUNCTION_OFFSET = 0x4f05;
constexpr uint32_t WINDOW_FUNCTION = (uint32_t{WINDOW_FUNCTION_SEGMENT} << 16) | WINDOW_FUNCTION_OFFSET;
constexpr uint16_t KEEP_MEMORY = 0x8000;
constexpr int REFRESH_HZ = 60;
}  // namespace vbe

// The mode information block's fields at their published offsets.
//
//  00h word ModeAttributes   02h byte WinAAttributes   03h byte WinBAttributes
//  04h word WinGranularity   06h word WinSize (KB)     08h word WinASegment
//  0Ah word WinBSegment      0Ch dword WinFuncPtr (offset, then segment)
//  10h word BytesPerScanLine 12h word XResolution      14h word YResolution
//  16h byte XCharSize        17h byte YCharSize        18h byte NumberOfPlanes
//  19h byte BitsPerPixel     1Ah byte NumberOfBanks    1Bh byte MemoryModel (4: packed pixel)
//  1Ch byte BankSize         1Dh byte NumberOfImagePages  1Eh byte reserved (1)
namespace vbe_mode_info {
constexpr size_t MODE_ATTRIBUTES = 0x00;
constexpr size_t WIN_A_ATTRIBUTES = 0x02;
constexpr size_t WIN_GRANULARITY = 0x04;
constexpr size_t WIN_SIZE = 0x06;
constexpr size_t WIN_A_SEGMENT = 0x08;
constexpr size_t WIN_FUNC_PTR = 0x0c;
constexpr size_t BYTES_PER_SCAN_LINE = 0x10;
constexpr size_t X_RESOLUTION = 0x12;
constexpr size_t Y_RESOLUTION = 0x14;
constexpr size_t X_CHAR_SIZE = 0x16;
constexpr size_t Y_CHAR_SIZE = 0x17;
constexpr size_t NUMBER_OF_PLANES = 0x18;
constexpr size_t BITS_PER_PIXEL = 0x19;
constexpr size_t NUMBER_OF_BANKS = 0x1a;
constexpr size_t MEMORY_MODEL = 0x1b;
constexpr size_t NUMBER_OF_IMAGE_PAGES = 0x1d;
constexpr size_t RESERVED = 0x1e;
}  // namespace vbe_mode_info

struct VesaMode {
    uint16_t number;
    uint16_t width;
    uint16_t height;
};

class VesaBios {
public:
    explicit VesaBios(Machine& machine) : m_machine(machine) {}

    // Registers AH=4Fh with the video BIOS when the profile has a VBE.
    void install();
    bool present() const;

    // AX=4F00h: fills the VbeInfoBlock ("VESA", version 1.2, 32 blocks of 64 KB, the mode list
    // in the block's reserved area at 22h with VideoModePtr 0000h:0022h relative to the block,
    // ended by FFFFh). Returns the status AX.
    uint16_t controller_info(std::span<uint8_t, 256> block) const;
    // AX=4F01h, CX=mode: fills the mode information block. Returns the status AX (4F01h, as
    // the call left it, when there is no VBE; 014Fh for a mode it does not have).
    uint16_t mode_info(uint16_t mode, std::span<uint8_t, 256> block) const;
    // AX=4F02h. Returns the status AX.
    uint16_t set_mode(uint16_t mode);

    // The far call to WinFuncPtr: window control as AX=4F05h does it. A call to any other
    // address, or without a VBE, does nothing.
    void far_call(uint32_t address, Regs& regs);

    // Reads and writes through the window at A000h:offset. Bytes whose place lies past the
    // video memory are lost (reads give 0), as on a card with less memory than the window
    // reaches.
    void write_window(uint16_t offset, std::span<const uint8_t> bytes);
    void write_window(uint16_t offset, uint8_t value);
    uint8_t read_window(uint16_t offset) const;

    uint16_t current_mode() const { return m_mode; }
    // The VESA mode the screen shows, or 0 when another mode has been set since (text, 12h,
    // 13h): what AX=4F03h reports for a VESA mode.
    uint16_t shown_mode() const;
    uint16_t window_position() const { return m_window_position; }
    // The first byte of video memory that A000h:0000 shows.
    uint32_t window_base() const;

    static const VesaMode* find_mode(uint16_t number);

private:
    bool interrupt(Regs& regs);
    bool window_control(Regs& regs);

    Machine& m_machine;
    uint16_t m_mode = 0;
    uint16_t m_window_position = 0;
};

}  // namespace pc
