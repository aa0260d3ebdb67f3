// Host keys to BIOS keyboard entries: what the program reads for each key the user presses.
#include <gtest/gtest.h>

#include "host/window/key_map.h"

namespace {

struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    uint16_t mod;
    bool consumed;
    uint16_t entry;
};

constexpr uint16_t NUM = KMOD_NUM;

const KeyCase KEY_CASES[] = {
    // Keys without a character: ASCII 0 (the grey block's E0h folded) and the scan code.
    {"Up", SDLK_UP, SDL_SCANCODE_UP, 0, true, 0x4800},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, true, 0x5000},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, true, 0x4900},
    {"End", SDLK_END, SDL_SCANCODE_END, 0, true, 0x4f00},
    {"Shift+Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LSHIFT, true, 0x4700},
    {"Ctrl+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, true, 0x7300},
    {"Alt+Del", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_LALT, true, 0xa300},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, true, 0x1c0d},
    {"Ctrl+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RCTRL, true, 0x1c0a},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, true, 0x011b},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, true, 0x0e08},
    {"Ctrl+Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, true, 0x0e7f},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, true, 0x0f09},
    {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, true, 0x0f00},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, true, 0x3b00},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, true, 0x4400},
    {"Shift+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, true, 0x5400},
    {"Ctrl+F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL, true, 0x6200},
    {"Alt+F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT, true, 0x7100},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, 0, true, 0x8500},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, true, 0x8600},
    // Ctrl and Alt with the main block.
    {"Ctrl+A", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, true, 0x1e01},
    {"Ctrl+Z with Caps Lock", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_CAPS, true, 0x2c1a},
    {"Ctrl+[", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, true, 0x1a1b},
    {"Ctrl+1 stores nothing", SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, true, 0},
    {"Alt+X", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, true, 0x2d00},
    {"Alt+Shift+M", SDLK_m, SDL_SCANCODE_M, KMOD_LALT | KMOD_LSHIFT, true, 0x3200},
    {"Alt+1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, true, 0x7800},
    {"Alt+0", SDLK_0, SDL_SCANCODE_0, KMOD_LALT, true, 0x8100},
    {"Alt+=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LALT, true, 0x8300},
    // The keypad: Num Lock off is the cursor block, on makes digits with the keypad's scan
    // codes; Shift turns it round. Keypad Enter is stored as Enter.
    {"KP8 Num Lock off", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, true, 0x4800},
    {"KP8 Num Lock on", SDLK_KP_8, SDL_SCANCODE_KP_8, NUM, true, 0x4838},
    {"KP8 Num Lock on with Shift", SDLK_KP_8, SDL_SCANCODE_KP_8, NUM | KMOD_LSHIFT, true, 0x4800},
    {"KP7 Shift without Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_LSHIFT, true, 0x4737},
    {"KP3 Num Lock off", SDLK_KP_3, SDL_SCANCODE_KP_3, 0, true, 0x5100},
    {"KP0 Num Lock off", SDLK_KP_0, SDL_SCANCODE_KP_0, 0, true, 0x5200},
    {"KP. Num Lock on", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, NUM, true, 0x532e},
    {"KP5 Num Lock off stores nothing", SDLK_KP_5, SDL_SCANCODE_KP_5, 0, true, 0},
    {"KP Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, NUM, true, 0x1c0d},
    {"KP /", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0, true, 0x352f},
    {"KP +", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, NUM, true, 0x4e2b},
    {"Ctrl+KP -", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_LCTRL, true, 0x8e00},
    // Printable keys are left to the text event, which knows the layout, Shift and Caps Lock.
    {"a", SDLK_a, SDL_SCANCODE_A, 0, false, 0},
    {"Shift+a", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, false, 0},
    {"Caps Lock a", SDLK_a, SDL_SCANCODE_A, KMOD_CAPS, false, 0},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, false, 0},
    {"AltGr+q types its character", SDLK_q, SDL_SCANCODE_Q, KMOD_RALT, false, 0},
    // Modifier keys alone store nothing and leave the text event alone.
    {"Left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, 0},
};

TEST(WindowKeyMap, KeyDownGivesTheBiosEntry)
{
    for (const KeyCase& c : KEY_CASES) {
        host::KeyDownResult r = host::key_down_entry(c.sym, c.scancode, c.mod);
        EXPECT_EQ(r.consumed, c.consumed) << c.name;
        EXPECT_EQ(r.entry, c.entry) << c.name << std::hex << " got " << r.entry;
    }
}

TEST(WindowKeyMap, TextGivesCodePage437WithTheUsScanCode)
{
    const struct {
        char32_t code_point;
        uint16_t entry;
    } cases[] = {
        {U'a', 0x1e61}, {U'A', 0x1e41}, {U'H', 0x2348}, {U'7', 0x0837}, {U' ', 0x3920},
        {U'?', 0x353f}, {U'~', 0x297e}, {U'"', 0x2822}, {U'|', 0x2b7c},
        {U'\u00e9', 0x0082},  // é is CP437 82h; no US key types it
        {U'\u00a3', 0x009c},  // £
        {U'\u20ac', 0},       // the euro sign is not in code page 437: nothing is stored
        {U'\u4e2d', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::text_entry(c.code_point), c.entry) << std::hex << static_cast<uint32_t>(c.code_point);
}

}  // namespace
