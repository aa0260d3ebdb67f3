// The video BIOS, interrupt 10h: mode set, cursor, character output and scrolling, as the
// program's console calls them. It reaches the VGA only through the machine's ports and the
// memory, as a ROM would.
//
//  AH=00h set mode AL (bit 7: keep memory)     AH=01h cursor shape CX
//  AH=02h cursor position DH,DL of page BH     AH=03h read position and shape of page BH
//  AH=06h/07h scroll window up/down            AH=08h read character and attribute
//  AH=09h write character and attribute CX times at the cursor
//  AH=0Ah write character CX times             AH=0Eh teletype output
//  AH=0Fh read mode (AL), columns (AH), page (BH)
//  AH=10h AL=03h blink or bright background    AH=1Ah display combination
//  AH=11h character generator, in text modes: AL=01h/11h the 8 x 14 font, 02h/12h 8 x 8,
//         04h/14h 8 x 16 into font block BL (0-7); AL=00h/10h a user font (load_user_font);
//         AL=03h character map select := BL; AL=30h font information: CX character height,
//         DL rows less one. The 1xh forms also fit the screen to the font's height.
//  AH=12h BL=30h scan lines of the next text mode set: AL=01h 350, 02h 400; AL=12h back
//         when done (200 lines are not offered)
//
// Text mode 3 has 400 scan lines and the 8 x 16 font, or 350 and the 8 x 14 font after
// AH=12h BL=30h AL=01h; the mode set loads the font into block 0 of plane 2 and selects it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <span>

#include "pc/regs.h"

namespace pc {

class Machine;

class VideoBios {
public:
    explicit VideoBios(Machine& machine) : m_machine(machine) {}

    void interrupt(Regs& regs);

    void set_mode(uint8_t mode);
    uint8_t mode() const;

    // Further services (VESA's 4Fh, the palette functions of 10h) register here by AH; a
    // handler returns false to fall through to the built-in ones.
    void add_service(uint8_t ah, std::function<bool(Regs&)> handler) { m_services[ah] = std::move(handler); }

    // Mode sets of other families (13h, 12h, VESA) register here by mode number.
    void add_mode(uint8_t mode, std::function<void(bool keep_memory)> setter) { m_modes[mode] = std::move(setter); }

    // AX=1100h or 1110h with ES:BP pointing at `table`: CX glyphs of BH bytes each (BH 1-32),
    // for the characters from DX on, into font block BL. Glyphs past character 255 or past
    // the end of the table are not loaded. AL=10h also fits the screen to the height BH.
    // A software interrupt carries registers only, so this call takes the table typed.
    void load_user_font(const Regs& regs, std::span<const uint8_t> table);

    // Teletype output in graphics modes is drawn by the mode's owner.
    void set_graphics_teletype(std::function<void(uint8_t ch, uint8_t colour)> draw)
    {
        m_graphics_teletype = std::move(draw);
    }

private:
    void set_text_mode(bool keep_memory);
    void set_cursor_shape(uint16_t cx);
    void set_cursor_position(uint8_t page, uint8_t row, uint8_t column);
    void scroll(bool up, int lines, uint8_t attr, int top, int left, int bottom, int right);
    void write_char_attr(uint8_t ch, uint8_t attr, uint16_t count, bool keep_attr);
    void teletype(uint8_t ch, uint8_t colour);
    void update_crtc_cursor();
    int text_rows() const;

    // The character generator (video_bios_fonts.cpp).
    void character_generator(Regs& regs);
    void select_scan_lines(Regs& regs);
    void load_font(int block, const uint8_t* glyphs, int height, int first, int count);
    void fit_screen_to_font(int height);

    Machine& m_machine;
    std::map<uint8_t, std::function<bool(Regs&)>> m_services;
    std::map<uint8_t, std::function<void(bool)>> m_modes;
    std::function<void(uint8_t, uint8_t)> m_graphics_teletype;
};

}  // namespace pc
