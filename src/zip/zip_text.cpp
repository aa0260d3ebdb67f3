#include "zip/zip_text.h"

namespace qm {

namespace {

constexpr char COLOUR_CODE = 0x03;
constexpr char COLOUR_CARET = '^';
constexpr std::string_view HEX_DIGITS = "0123456789abcdef";

}  // namespace

int visible_length(std::string_view text)
{
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((text[i] == COLOUR_CODE || text[i] == COLOUR_CARET) && i + 1 < text.size())
            ++i;
        else
            ++n;
    }
    return n;
}

// The texts here grow past 255 characters rather than being cut there: a name made of colour
// codes would otherwise never reach its width and the padding would never end.
std::string fit_right(std::string_view text, int width)
{
    int visible = visible_length(text);
    std::string s(static_cast<size_t>(visible < width ? width - visible : 0), ' ');
    s += text;
    if (visible > width)
        s.resize(static_cast<size_t>(width));
    return s;
}

std::string fit_left(std::string_view text, int width)
{
    // One blank at a time: the first blank after a trailing 03h or "^" is taken with it as a
    // colour code and adds nothing to the width.
    std::string s(text);
    while (visible_length(s) < width)
        s += ' ';
    while (!s.empty() && visible_length(s) > width)
        s.pop_back();
    return s;
}

std::string two_digits(std::string_view text)
{
    if (text.size() == 1)
        return "0" + std::string(text);
    if (text.size() > 2)
        return std::string(text.substr(text.size() - 2));
    return std::string(text);
}

std::string hex_long(uint32_t value)
{
    std::string s(8, '0');
    for (int i = 7; i >= 0; --i) {
        s[static_cast<size_t>(i)] = HEX_DIGITS[value & 0xf];
        value >>= 4;
    }
    return s;
}

std::string date_text(uint16_t date)
{
    int month = (date >> 5) & 0x0f;
    int day = date & 0x1f;
    int year = (date >> 9) + 80;
    return two_digits(std::to_string(month)) + "-" + two_digits(std::to_string(day)) + "-" +
           two_digits(std::to_string(year));
}

std::string time_text(uint16_t time)
{
    int hour = time >> 11;
    int minute = (time >> 5) & 0x3f;
    return two_digits(std::to_string(hour)) + ":" + two_digits(std::to_string(minute));
}

std::string attr_text(uint8_t attributes, uint8_t flags)
{
    std::string s = "--w- ";
    if (attributes & 0x04)
        s[0] = 's';
    if (attributes & 0x02)
        s[1] = 'h';
    if (attributes & 0x01)
        s[2] = 'r';
    if (attributes & 0x08)
        s[3] = '?';
    if (flags & 0x01)
        s[4] = '*';
    return s;
}

std::string long_text(int32_t value)
{
    return std::to_string(value);
}

}  // namespace qm
