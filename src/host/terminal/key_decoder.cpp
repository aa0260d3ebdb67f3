#include "host/terminal/key_decoder.h"

#include <array>

#include "util/cp437.h"

namespace host {

namespace {

constexpr uint8_t ESC = 0x1b;

// Scan codes of the US layout's main block, by ASCII character (0: no key of its own).
constexpr std::array<uint8_t, 128> ascii_scan_table()
{
    std::array<uint8_t, 128> t{};
    constexpr uint8_t LETTERS[26] = {0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1f, 0x14, 0x16, 0x2f, 0x11, 0x2d, 0x15, 0x2c};
    for (int i = 0; i < 26; ++i) {
        t['a' + i] = LETTERS[i];
        t['A' + i] = LETTERS[i];
    }
    constexpr char DIGIT_ROW[] = "1234567890-=";
    constexpr char SHIFTED_ROW[] = "!@#$%^&*()_+";
    for (int i = 0; i < 12; ++i) {
        t[static_cast<uint8_t>(DIGIT_ROW[i])] = static_cast<uint8_t>(0x02 + i);
        t[static_cast<uint8_t>(SHIFTED_ROW[i])] = static_cast<uint8_t>(0x02 + i);
    }
    constexpr struct {
        char plain, shifted;
        uint8_t scan;
    } OTHERS[] = {{'[', '{', 0x1a}, {']', '}', 0x1b}, {';', ':', 0x27}, {'\'', '"', 0x28},
                  {'`', '~', 0x29}, {'\\', '|', 0x2b}, {',', '<', 0x33}, {'.', '>', 0x34},
                  {'/', '?', 0x35}, {' ', ' ', 0x39}};
    for (const auto& o : OTHERS) {
        t[static_cast<uint8_t>(o.plain)] = o.scan;
        t[static_cast<uint8_t>(o.shifted)] = o.scan;
    }
    return t;
}

constexpr std::array<uint8_t, 128> ASCII_SCAN = ascii_scan_table();

// Keys of the editing block and the function keys, and their scan codes without and with
// Shift, Ctrl and Alt, as an enhanced keyboard's BIOS gives them. 0 in a column: the modifier
// adds nothing of its own and the plain code stands.
enum class Special : uint8_t {
    up, down, right, left, home, end, page_up, page_down, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, none
};

struct SpecialCodes {
    uint8_t plain, shift, ctrl, alt;
};

constexpr SpecialCodes SPECIAL_CODES[] = {
    {0x48, 0, 0x8d, 0x98},    {0x50, 0, 0x91, 0xa0},    {0x4d, 0, 0x74, 0x9d},
    {0x4b, 0, 0x73, 0x9b},    {0x47, 0, 0x77, 0x97},    {0x4f, 0, 0x75, 0x9f},
    {0x49, 0, 0x84, 0x99},    {0x51, 0, 0x76, 0xa1},    {0x52, 0, 0x92, 0xa2},
    {0x53, 0, 0x93, 0xa3},    {0x3b, 0x54, 0x5e, 0x68}, {0x3c, 0x55, 0x5f, 0x69},
    {0x3d, 0x56, 0x60, 0x6a}, {0x3e, 0x57, 0x61, 0x6b}, {0x3f, 0x58, 0x62, 0x6c},
    {0x40, 0x59, 0x63, 0x6d}, {0x41, 0x5a, 0x64, 0x6e}, {0x42, 0x5b, 0x65, 0x6f},
    {0x43, 0x5c, 0x66, 0x70}, {0x44, 0x5d, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8b},
    {0x86, 0x88, 0x8a, 0x8c},
};

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4;

void push_special(Special key, int modifiers, std::vector<InputEvent>& out)
{
    if (key == Special::none)
        return;
    const SpecialCodes& c = SPECIAL_CODES[static_cast<int>(key)];
    uint8_t scan = c.plain;
    // Ctrl wins over Alt, Alt over Shift, as the BIOS checks them.
    if ((modifiers & MOD_CTRL) && c.ctrl)
        scan = c.ctrl;
    else if ((modifiers & MOD_ALT) && c.alt)
        scan = c.alt;
    else if ((modifiers & MOD_SHIFT) && c.shift)
        scan = c.shift;
    out.push_back(InputEvent::key(0, scan));
}

// "CSI n ~" (VT220, xterm, rxvt and the Linux console share these numbers).
Special tilde_key(int n)
{
    switch (n) {
    case 1: case 7: return Special::home;   // 7: rxvt
    case 2: return Special::insert;
    case 3: return Special::del;
    case 4: case 8: return Special::end;    // 8: rxvt
    case 5: return Special::page_up;
    case 6: return Special::page_down;
    case 11: return Special::f1;
    case 12: return Special::f2;
    case 13: return Special::f3;
    case 14: return Special::f4;
    case 15: return Special::f5;
    case 17: return Special::f6;
    case 18: return Special::f7;
    case 19: return Special::f8;
    case 20: return Special::f9;
    case 21: return Special::f10;
    case 23: return Special::f11;
    case 24: return Special::f12;
    default: return Special::none;
    }
}

// The final letter of "CSI A", "SS3 A" and their modified forms.
Special letter_key(char c)
{
    switch (c) {
    case 'A': return Special::up;
    case 'B': return Special::down;
    case 'C': return Special::right;
    case 'D': return Special::left;
    case 'H': return Special::home;
    case 'F': return Special::end;
    case 'P': return Special::f1;
    case 'Q': return Special::f2;
    case 'R': return Special::f3;
    case 'S': return Special::f4;
    default: return Special::none;
    }
}

// Alt with a key of the main block: letters, digits, "-" and "=" have codes of their own.
bool push_alt(uint8_t byte, std::vector<InputEvent>& out)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
        out.push_back(InputEvent::key(0, ASCII_SCAN[byte]));
        return true;
    }
    if (byte >= '1' && byte <= '9') {
        out.push_back(InputEvent::key(0, static_cast<uint8_t>(0x78 + (byte - '1'))));
        return true;
    }
    switch (byte) {
    case '0': out.push_back(InputEvent::key(0, 0x81)); return true;
    case '-': out.push_back(InputEvent::key(0, 0x82)); return true;
    case '=': out.push_back(InputEvent::key(0, 0x83)); return true;
    case 0x7f: case 0x08: out.push_back(InputEvent::key(0, 0x0e)); return true;
    case '\r': out.push_back(InputEvent::key(0, 0x1c)); return true;
    default: return false;
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The numbers of a CSI parameter string "1;5" (empty fields count as 0, a huge one saturates).
std::vector<int> parameters(std::string_view p)
{
    std::vector<int> values(1, 0);
    for (char c : p) {
        if (c == ';')
            values.push_back(0);
        else if (is_digit(c) && values.back() < 100000)
            values.back() = values.back() * 10 + (c - '0');
    }
    return values;
}

int modifier_bits(const std::vector<int>& params, size_t index)
{
    return params.size() > index && params[index] > 1 ? params[index] - 1 : 0;
}

}  // namespace

InputEvent plain_key(uint8_t byte)
{
    switch (byte) {
    case '\r': return InputEvent::key(0x0d, 0x1c);
    case '\n': return InputEvent::key(0x0a, 0x24);  // Ctrl+J
    case '\t': return InputEvent::key(0x09, 0x0f);
    case 0x08: case 0x7f: return InputEvent::key(0x08, 0x0e);
    case ESC: return InputEvent::key(0x1b, 0x01);
    case 0x00: return InputEvent::key(0x00, 0x03);  // Ctrl+@, Ctrl+Space
    case 0x1c: return InputEvent::key(0x1c, 0x2b);  // Ctrl+Backslash
    case 0x1d: return InputEvent::key(0x1d, 0x1b);  // Ctrl+]
    case 0x1e: return InputEvent::key(0x1e, 0x07);  // Ctrl+^
    case 0x1f: return InputEvent::key(0x1f, 0x0c);  // Ctrl+_
    default: break;
    }
    if (byte < 0x20)  // Ctrl+letter: Ctrl+C is 03h with the C key's scan code 2Eh
        return InputEvent::key(byte, ASCII_SCAN['a' + byte - 1]);
    return InputEvent::key(byte, byte < 0x80 ? ASCII_SCAN[byte] : 0);
}

void KeyDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out)
{
    m_pending.append(bytes);
    size_t at = 0;
    while (at < m_pending.size()) {
        size_t used = decode_one(std::string_view(m_pending).substr(at), false, out);
        if (used == 0)
            break;
        at += used;
    }
    m_pending.erase(0, at);
}

void KeyDecoder::flush(std::vector<InputEvent>& out)
{
    size_t at = 0;
    while (at < m_pending.size())
        at += decode_one(std::string_view(m_pending).substr(at), true, out);
    m_pending.clear();
}

size_t KeyDecoder::decode_one(std::string_view s, bool final, std::vector<InputEvent>& out)
{
    const auto b = static_cast<uint8_t>(s[0]);
    if (b >= 0x80)
        return decode_utf8(s, final, out);
    if (b != ESC) {
        out.push_back(plain_key(b));
        return 1;
    }
    if (s.size() == 1) {
        if (!final)
            return 0;
        out.push_back(plain_key(ESC));
        return 1;
    }
    const auto next = static_cast<uint8_t>(s[1]);
    if (next == '[')
        return decode_csi(s, final, out);
    if (next == 'O')
        return decode_ss3(s, final, out);
    // Alt+key as terminals send it, ESC before the key; anything else after an ESC was typed
    // quickly after the Escape key and is a key of its own.
    if (push_alt(next, out))
        return 2;
    out.push_back(plain_key(ESC));
    return 1;
}

size_t KeyDecoder::decode_csi(std::string_view s, bool final, std::vector<InputEvent>& out)
{
    // s = ESC [ ...
    if (s.size() == 2) {
        if (!final)
            return 0;
        out.push_back(InputEvent::key(0, 0x1a));  // Alt+[
        return 2;
    }
    if (s[2] == '[') {  // Linux console F1-F5: ESC [ [ A .. E
        if (s.size() == 3)
            return final ? 3 : 0;
        if (s[3] >= 'A' && s[3] <= 'E')
            push_special(static_cast<Special>(static_cast<int>(Special::f1) + (s[3] - 'A')), 0, out);
        return 4;
    }
    size_t i = 2;
    const bool mouse = s[2] == '<';
    if (mouse)
        ++i;
    const size_t params_at = i;
    while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3f)
        ++i;
    // rxvt ends its Shift-modified keys in "$", which ECMA-48 would call an intermediate byte.
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2f && s[i] != '$')
        ++i;
    if (i >= s.size()) {
        if (!final && s.size() < MAX_SEQUENCE)
            return 0;
        return s.size();  // unfinished or overlong: dropped
    }
    const char last = s[i];
    const size_t used = i + 1;
    if (!(last == '$' || (last >= 0x40 && last <= 0x7e)))
        return used;  // a broken sequence: drop what we have read
    const std::string_view param_text = s.substr(params_at, i - params_at);
    const std::vector<int> p = parameters(param_text);

    if (mouse) {
        if ((last == 'M' || last == 'm') && p.size() == 3) {
            InputEvent e;
            e.kind = InputEvent::Kind::mouse;
            e.code = p[0];
            e.column = p[1];
            e.row = p[2];
            e.release = last == 'm';
            out.push_back(e);
        }
        return used;
    }
    // Sequences with a private marker are reports and answers, never keys.
    if (!param_text.empty() && param_text[0] >= 0x3c)
        return used;
    switch (last) {
    case '~':
        push_special(tilde_key(p[0]), modifier_bits(p, 1), out);
        break;
    case '^':  // rxvt: Ctrl
        push_special(tilde_key(p[0]), MOD_CTRL, out);
        break;
    case '$':  // rxvt: Shift
        push_special(tilde_key(p[0]), MOD_SHIFT, out);
        break;
    case '@':  // rxvt: Ctrl+Shift
        push_special(tilde_key(p[0]), MOD_CTRL | MOD_SHIFT, out);
        break;
    case 'Z':  // Shift+Tab
        out.push_back(InputEvent::key(0, 0x0f));
        break;
    case 'a': case 'b': case 'c': case 'd':  // rxvt: Shift+arrow
        push_special(letter_key(static_cast<char>(last - 'a' + 'A')), MOD_SHIFT, out);
        break;
    default:
        // "CSI A" and xterm's "CSI 1;5A"; a "CSI P" with no number is F1 only in the
        // modified form (bare CSI P is a delete-character sequence, never a key).
        if (last >= 'P' && last <= 'S' && param_text.empty())
            break;
        push_special(letter_key(last), modifier_bits(p, 1), out);
        break;
    }
    return used;
}

size_t KeyDecoder::decode_ss3(std::string_view s, bool final, std::vector<InputEvent>& out)
{
    // s = ESC O ... : application cursor keys, F1-F4 and the application keypad; some
    // xterms put a modifier digit between: ESC O 5 P.
    size_t i = 2;
    while (i < s.size() && is_digit(s[i]) && i < 4)
        ++i;
    if (i >= s.size()) {
        if (!final)
            return 0;
        if (s.size() == 2) {
            out.push_back(InputEvent::key(0, 0x18));  // Alt+O
            return 2;
        }
        return s.size();
    }
    const char last = s[i];
    const int modifiers = i > 2 ? modifier_bits({s[2] - '0'}, 0) : 0;
    switch (last) {
    case 'M': out.push_back(plain_key('\r')); break;  // keypad Enter
    case 'a': case 'b': case 'c': case 'd':           // rxvt: Ctrl+arrow
        push_special(letter_key(static_cast<char>(last - 'a' + 'A')), MOD_CTRL, out);
        break;
    default:
        if (last >= 'p' && last <= 'y') {  // application keypad digits 0-9
            out.push_back(plain_key(static_cast<uint8_t>('0' + (last - 'p'))));
        } else if (last == 'j' || last == 'k' || last == 'm' || last == 'n' || last == 'o') {
            constexpr char KEYPAD[] = "*+,-./";
            out.push_back(plain_key(static_cast<uint8_t>(KEYPAD[last - 'j'])));
        } else {
            push_special(letter_key(last), modifiers, out);
        }
        break;
    }
    return i + 1;
}

size_t KeyDecoder::decode_utf8(std::string_view s, bool final, std::vector<InputEvent>& out)
{
    const auto lead = static_cast<uint8_t>(s[0]);
    size_t length = lead >= 0xf0 && lead < 0xf8 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0 || lead >= 0xf8)
        return 1;  // a stray continuation byte or no UTF-8 at all: dropped
    char32_t cp = lead & (0x3f >> (length - 1));
    for (size_t k = 1; k < length; ++k) {
        if (k >= s.size())
            return final ? s.size() : 0;
        const auto c = static_cast<uint8_t>(s[k]);
        if ((c & 0xc0) != 0x80)
            return k;  // broken: drop the lead and what followed it
        cp = (cp << 6) | (c & 0x3f);
    }
    // A character code page 437 has is typed as DOS's Alt+keypad entry gives it: no scan code.
    // Others have no key to become.
    const uint8_t byte = util::unicode_to_cp437(cp, 0);
    if (byte != 0)
        out.push_back(InputEvent::key(byte, byte < 0x80 ? ASCII_SCAN[byte] : 0));
    return length;
}

}  // namespace host
