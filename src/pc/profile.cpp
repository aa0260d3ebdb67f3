#include "pc/profile.h"

#include <cctype>
#include <charconv>

namespace pc {
namespace {

bool parse_int(std::string_view s, long min, long max, long& out)
{
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= min && out <= max;
}

// A version each system really reported, for a profile that names the system alone: MS-DOS
// 6.22, Windows 3.10, OS/2 2.30 (its DOS boxes report 20.30), DESQview 2.26.
void set_default_version(Profile& p)
{
    if (p.os_version_given)
        return;
    switch (p.os) {
    case HostOs::windows: p.os_major = 3; p.os_minor = 10; break;
    case HostOs::os2: p.os_major = 2; p.os_minor = 30; break;
    case HostOs::desqview: p.os_major = 2; p.os_minor = 26; break;
    case HostOs::dos:
    case HostOs::topview: p.os_major = 6; p.os_minor = 22; break;
    }
}

std::string apply(std::string_view key, std::string_view value, Profile& p)
{
    long n = 0;
    auto bad = [&] { return "bad value for machine key '" + std::string(key) + "': '" +
                            std::string(value) + "'"; };
    if (key == "heap") {
        if (!parse_int(value, 0, 655'360, n))
            return bad();
        p.heap_bytes = static_cast<uint32_t>(n);
    } else if (key == "cpu") {
        if (!parse_int(value, 0, 9, n))
            return bad();
        p.cpu_class = static_cast<int>(n);
    } else if (key == "os") {
        if (value == "dos")
            p.os = HostOs::dos;
        else if (value == "windows")
            p.os = HostOs::windows;
        else if (value == "os2")
            p.os = HostOs::os2;
        else if (value == "desqview")
            p.os = HostOs::desqview;
        else if (value == "topview")
            p.os = HostOs::topview;
        else
            return bad();
        set_default_version(p);
    } else if (key == "osver") {
        auto dot = value.find('.');
        long major = 0, minor = 0;
        if (dot == std::string_view::npos || !parse_int(value.substr(0, dot), 0, 255, major) ||
            !parse_int(value.substr(dot + 1), 0, 255, minor))
            return bad();
        p.os_major = static_cast<uint8_t>(major);
        p.os_minor = static_cast<uint8_t>(minor);
        p.os_version_given = true;
    } else if (key == "mouse") {
        if (!parse_int(value, -1, 65535, n))
            return bad();
        p.mouse_buttons = static_cast<int>(n);
    } else if (key == "adapter") {
        if (value == "vga")
            p.adapter = Adapter::vga;
        else if (value == "ega")
            p.adapter = Adapter::ega;
        else if (value == "cga")
            p.adapter = Adapter::cga;
        else if (value == "none")
            p.adapter = Adapter::none;
        else
            return bad();
    } else if (key == "vesa") {
        if (value == "none")
            p.vesa_granularity_kb = 0;
        else if (value == "64")
            p.vesa_granularity_kb = 64;
        else if (value == "4")
            p.vesa_granularity_kb = 4;
        else
            return bad();
    } else if (key == "drive") {
        if (value.size() != 1 || !std::isalpha(static_cast<unsigned char>(value[0])))
            return bad();
        p.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    } else {
        return "unknown machine key '" + std::string(key) + "'";
    }
    return {};
}

}  // namespace

std::string parse_profile(std::string_view text, Profile& profile)
{
    while (!text.empty()) {
        auto comma = text.find(',');
        auto item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty())
            continue;
        auto eq = item.find('=');
        if (eq == std::string_view::npos)
            return "machine key without a value: '" + std::string(item) + "'";
        if (auto err = apply(item.substr(0, eq), item.substr(eq + 1), profile); !err.empty())
            return err;
    }
    return {};
}

}  // namespace pc
