#include "host/window/key_map.h"

#include "util/cp437.h"

namespace host {

namespace {

constexpr uint16_t entry(uint8_t scan, uint8_t ascii)
{
    return static_cast<uint16_t>((scan << 8) | ascii);
}

// One key in its four shift states, as the BIOS's translation tables hold them.
struct KeyRow {
    uint16_t normal, shift, ctrl, alt;
};

uint16_t pick(const KeyRow& row, bool shift, bool ctrl, bool alt)
{
    if (alt)
        return row.alt;
    if (ctrl)
        return row.ctrl;
    return shift ? row.shift : row.normal;
}

constexpr uint8_t LETTER_SCAN[26] = {0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1f, 0x14, 0x16, 0x2f, 0x11, 0x2d, 0x15, 0x2c};

// Scan codes of the printable ASCII characters 20h-7Eh on a US keyboard.
constexpr uint8_t PRINTABLE_SCAN[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0a, 0x0b, 0x09, 0x0d, 0x33, 0x0c, 0x34, 0x35,  // ()*+,-./
    0x0b, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0a, 0x27, 0x27, 0x33, 0x0d, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1f, 0x14, 0x16, 0x2f, 0x11,  // PQRSTUVW
    0x2d, 0x15, 0x2c, 0x1a, 0x2b, 0x1b, 0x07, 0x0c,  // XYZ[\]^_
    0x29, 0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1f, 0x14, 0x16, 0x2f, 0x11,  // pqrstuvw
    0x2d, 0x15, 0x2c, 0x1a, 0x2b, 0x1b, 0x29,        // xyz{|}~
};

// The keys that make no character, by SDL keycode.
bool special_row(SDL_Keycode sym, KeyRow& row)
{
    switch (sym) {
    case SDLK_ESCAPE: row = {0x011b, 0x011b, 0x011b, 0x0100}; return true;
    case SDLK_BACKSPACE: row = {0x0e08, 0x0e08, 0x0e7f, 0x0e00}; return true;
    case SDLK_TAB: row = {0x0f09, 0x0f00, 0x9400, 0xa500}; return true;
    case SDLK_RETURN: row = {0x1c0d, 0x1c0d, 0x1c0a, 0x1c00}; return true;
    // The grey block: its E0h prefix reaches the program as 00h.
    case SDLK_INSERT: row = {0x5200, 0x5200, 0x9200, 0xa200}; return true;
    case SDLK_HOME: row = {0x4700, 0x4700, 0x7700, 0x9700}; return true;
    case SDLK_PAGEUP: row = {0x4900, 0x4900, 0x8400, 0x9900}; return true;
    case SDLK_DELETE: row = {0x5300, 0x5300, 0x9300, 0xa300}; return true;
    case SDLK_END: row = {0x4f00, 0x4f00, 0x7500, 0x9f00}; return true;
    case SDLK_PAGEDOWN: row = {0x5100, 0x5100, 0x7600, 0xa100}; return true;
    case SDLK_UP: row = {0x4800, 0x4800, 0x8d00, 0x9800}; return true;
    case SDLK_LEFT: row = {0x4b00, 0x4b00, 0x7300, 0x9b00}; return true;
    case SDLK_DOWN: row = {0x5000, 0x5000, 0x9100, 0xa000}; return true;
    case SDLK_RIGHT: row = {0x4d00, 0x4d00, 0x7400, 0x9d00}; return true;
    case SDLK_F11: row = {0x8500, 0x8700, 0x8900, 0x8b00}; return true;
    case SDLK_F12: row = {0x8600, 0x8800, 0x8a00, 0x8c00}; return true;
    default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        auto n = static_cast<uint8_t>(sym - SDLK_F1);
        row = {entry(static_cast<uint8_t>(0x3b + n), 0), entry(static_cast<uint8_t>(0x54 + n), 0),
               entry(static_cast<uint8_t>(0x5e + n), 0), entry(static_cast<uint8_t>(0x68 + n), 0)};
        return true;
    }
    return false;
}

// The numeric keypad, by position. `digit` is the ASCII the key makes with Num Lock on, with
// the key's own scan code; 0 for the operator keys and Enter, which make the same with Num
// Lock on or off. Alt with a digit key is the Alt-number entry, which the host assembles.
struct KeypadRow {
    SDL_Scancode scancode;
    uint8_t scan;
    uint8_t digit;
    KeyRow keys;  // Num Lock off (or on with Shift): the cursor-block meaning
};

constexpr KeypadRow KEYPAD[] = {
    {SDL_SCANCODE_KP_7, 0x47, '7', {0x4700, 0x4700, 0x7700, 0}},
    {SDL_SCANCODE_KP_8, 0x48, '8', {0x4800, 0x4800, 0x8d00, 0}},
    {SDL_SCANCODE_KP_9, 0x49, '9', {0x4900, 0x4900, 0x8400, 0}},
    {SDL_SCANCODE_KP_4, 0x4b, '4', {0x4b00, 0x4b00, 0x7300, 0}},
    // Keypad 5 without Num Lock stores nothing for the program's interrupt 16h function.
    {SDL_SCANCODE_KP_5, 0x4c, '5', {0, 0, 0x8f00, 0}},
    {SDL_SCANCODE_KP_6, 0x4d, '6', {0x4d00, 0x4d00, 0x7400, 0}},
    {SDL_SCANCODE_KP_1, 0x4f, '1', {0x4f00, 0x4f00, 0x7500, 0}},
    {SDL_SCANCODE_KP_2, 0x50, '2', {0x5000, 0x5000, 0x9100, 0}},
    {SDL_SCANCODE_KP_3, 0x51, '3', {0x5100, 0x5100, 0x7600, 0}},
    {SDL_SCANCODE_KP_0, 0x52, '0', {0x5200, 0x5200, 0x9200, 0}},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.', {0x5300, 0x5300, 0x9300, 0}},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, 0, {0x352f, 0x352f, 0x9500, 0xa400}},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, 0, {0x372a, 0x372a, 0x9600, 0x3700}},
    {SDL_SCANCODE_KP_MINUS, 0x4a, 0, {0x4a2d, 0x4a2d, 0x8e00, 0x4a00}},
    {SDL_SCANCODE_KP_PLUS, 0x4e, 0, {0x4e2b, 0x4e2b, 0x9000, 0x4e00}},
    // Keypad Enter arrives as E0h 1Ch and is stored as the main Enter.
    {SDL_SCANCODE_KP_ENTER, 0x1c, 0, {0x1c0d, 0x1c0d, 0x1c0a, 0xa600}},
};

// Ctrl with the main block: letters give 01h-1Ah, a few punctuation keys their control codes.
uint16_t ctrl_entry(SDL_Keycode sym)
{
    if (sym >= SDLK_a && sym <= SDLK_z) {
        int i = sym - SDLK_a;
        return entry(LETTER_SCAN[i], static_cast<uint8_t>(i + 1));
    }
    switch (sym) {
    case SDLK_2: return 0x0300;
    case SDLK_6: return 0x071e;
    case SDLK_MINUS: return 0x0c1f;
    case SDLK_LEFTBRACKET: return 0x1a1b;
    case SDLK_BACKSLASH: return 0x2b1c;
    case SDLK_RIGHTBRACKET: return 0x1b1d;
    case SDLK_SPACE: return 0x3920;
    default: return 0;
    }
}

// Alt with the main block: ASCII 0 and the key's scan code; the digit row and - = move up
// to 78h-83h so that they do not collide with the function keys.
uint16_t alt_entry(SDL_Keycode sym)
{
    if (sym >= SDLK_a && sym <= SDLK_z)
        return entry(LETTER_SCAN[sym - SDLK_a], 0);
    if (sym >= SDLK_1 && sym <= SDLK_9)
        return entry(static_cast<uint8_t>(0x78 + (sym - SDLK_1)), 0);
    switch (sym) {
    case SDLK_0: return 0x8100;
    case SDLK_MINUS: return 0x8200;
    case SDLK_EQUALS: return 0x8300;
    case SDLK_SPACE: return 0x3920;
    case SDLK_LEFTBRACKET: case SDLK_RIGHTBRACKET: case SDLK_SEMICOLON: case SDLK_QUOTE:
    case SDLK_BACKQUOTE: case SDLK_BACKSLASH: case SDLK_COMMA: case SDLK_PERIOD:
    case SDLK_SLASH:
        return entry(ascii_scan(static_cast<uint8_t>(sym)), 0);
    default: return 0;
    }
}

}  // namespace

uint8_t ascii_scan(uint8_t ascii)
{
    if (ascii < 0x20 || ascii > 0x7e)
        return 0;
    return PRINTABLE_SCAN[ascii - 0x20];
}

KeyDownResult key_down_entry(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod)
{
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_LALT) != 0;

    for (const KeypadRow& key : KEYPAD) {
        if (key.scancode != scancode)
            continue;
        // Shift turns Num Lock round for the digit keys, as the BIOS does.
        const bool digits = key.digit != 0 && !ctrl && !alt && (((mod & KMOD_NUM) != 0) != shift);
        if (digits)
            return {true, entry(key.scan, key.digit)};
        return {true, pick(key.keys, shift, ctrl, alt)};
    }

    KeyRow row;
    if (special_row(sym, row))
        return {true, pick(row, shift, ctrl, alt)};
    if (alt)
        return {true, alt_entry(sym)};
    if (ctrl)
        return {true, ctrl_entry(sym)};
    return {};
}

uint16_t text_entry(char32_t code_point)
{
    uint8_t byte = util::unicode_to_cp437(code_point, 0);
    if (byte == 0)
        return 0;
    return entry(ascii_scan(byte), byte);
}

}  // namespace host
