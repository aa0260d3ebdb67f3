// The 8086 register set as a software interrupt sees it: services take their arguments in
// these registers and answer in them, exactly as on the PC.
#pragma once
#include <cstdint>

namespace pc {

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0;
    bool carry = false;

    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    uint8_t bl() const { return static_cast<uint8_t>(bx); }
    uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
    uint8_t cl() const { return static_cast<uint8_t>(cx); }
    uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
    uint8_t dl() const { return static_cast<uint8_t>(dx); }
    uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
    void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xff00) | v); }
    void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00ff) | (v << 8)); }
    void set_bl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xff00) | v); }
    void set_bh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00ff) | (v << 8)); }
    void set_cl(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xff00) | v); }
    void set_ch(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00ff) | (v << 8)); }
    void set_dl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xff00) | v); }
    void set_dh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00ff) | (v << 8)); }
};

inline uint16_t make_word(uint8_t high, uint8_t low)
{
    return static_cast<uint16_t>((high << 8) | low);
}

}  // namespace pc
