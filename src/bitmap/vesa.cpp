#include "bitmap/vesa.h"

#include <algorithm>
#include <span>

#include "pc/machine.h"
#include "shell/program.h"

namespace qm {

namespace {

constexpr uint32_t MODE_INFO_ALLOCATION = 556;
constexpr size_t MODE_INFO_BYTES = 256;
constexpr uint16_t VBE_SET_MODE = 0x4f02;
constexpr uint32_t BANK_BYTES = 65536;
constexpr uint32_t BANK_KB = 64;

uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool vesa_init(Program& program, uint16_t mode)
{
    pc::Machine& machine = program.machine;
    pc::Runtime& rt = machine.runtime();
    uint8_t* block = rt.get_mem(MODE_INFO_ALLOCATION);

    pc::Regs regs;
    regs.ax = VBE_SET_MODE;
    regs.bx = mode;
    machine.int86(0x10, regs);  // the answer is not looked at: the information call tells

    std::span<uint8_t, MODE_INFO_BYTES> info(block, MODE_INFO_BYTES);
    std::fill(info.begin(), info.end(), uint8_t{0});
    const uint16_t ax = machine.vesa_bios().mode_info(mode, info);
    // AH=0 is VBE's success; AL=0 is taken as success too.
    const bool ok = (ax >> 8) == 0 || (ax & 0xff) == 0;

    VesaState& vesa = program.vesa;
    vesa.window_granularity = le16(&block[pc::vbe_mode_info::WIN_GRANULARITY]);
    vesa.line_length = le16(&block[pc::vbe_mode_info::X_RESOLUTION]);
    vesa.window_function = le16(&block[pc::vbe_mode_info::WIN_FUNC_PTR]) |
                           (uint32_t{le16(&block[pc::vbe_mode_info::WIN_FUNC_PTR + 2])} << 16);
    rt.free_mem(block, MODE_INFO_ALLOCATION);
    return ok;
}

void vesa_set_bank(Program& program, uint8_t bank)
{
    VesaState& vesa = program.vesa;
    // A granularity of 0 comes only from a broken answer; the window is then moved in 64 KB
    // units, the one granularity every window supports.
    const uint32_t granularity = vesa.window_granularity ? vesa.window_granularity : BANK_KB;
    pc::Regs regs;
    regs.set_bh(0);  // set the window position
    regs.set_bl(0);  // of window A
    regs.dx = static_cast<uint16_t>((uint32_t{bank} * BANK_KB) / granularity);
    program.machine.vesa_bios().far_call(vesa.window_function, regs);
    vesa.current_bank = bank;
}

void vesa_put_pixel(Program& program, uint16_t x, uint16_t y, uint8_t colour)
{
    const uint32_t offset = uint32_t{y} * program.vesa.line_length + x;
    if (offset / BANK_BYTES != program.vesa.current_bank)
        vesa_set_bank(program, static_cast<uint8_t>(offset / BANK_BYTES));
    program.machine.vesa_bios().write_window(static_cast<uint16_t>(offset % BANK_BYTES), colour);
}

bool vesa_put_line(Program& program, uint16_t x1, uint16_t y, uint16_t x2, const uint8_t* pixels)
{
    if (x2 < x1)
        return false;
    const uint32_t start = uint32_t{y} * program.vesa.line_length + x1;
    const uint32_t count = uint32_t{x2} - x1 + 1;
    const uint32_t end = start + count;
    if (start / BANK_BYTES != program.vesa.current_bank)
        vesa_set_bank(program, static_cast<uint8_t>(start / BANK_BYTES));
    // The offset just past the run decides, so a run ending on a bank's last byte is refused.
    if (end / BANK_BYTES != start / BANK_BYTES)
        return false;
    program.machine.vesa_bios().write_window(static_cast<uint16_t>(start % BANK_BYTES),
                                             std::span<const uint8_t>(pixels, count));
    return true;
}

}  // namespace qm
