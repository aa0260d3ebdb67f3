// The machine profile: what the emulated PC is (memory, processor, operating system, mouse,
// display adapter, VESA BIOS, drive letter). Every probe the program makes of its environment
// is answered from here, so every branch of the program can be reached in a test.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

enum class HostOs : uint8_t { dos, windows, os2, desqview, topview };
enum class Adapter : uint8_t { vga, ega, cga, none };

struct Profile {
    uint32_t heap_bytes = 588'000;   // largest free heap block when the program starts
    int cpu_class = 9;               // 0-9, as the processor probes classify it
    HostOs os = HostOs::dos;
    uint8_t os_major = 6;            // what the probe of `os` reports
    uint8_t os_minor = 22;
    bool os_version_given = false;   // osver was set; else `os` brings its own version
    int mouse_buttons = 3;           // 0: no mouse driver installed
    Adapter adapter = Adapter::vga;
    int vesa_granularity_kb = 64;    // 0: no VESA BIOS; else the window granularity (64 or 4)
    char drive = 'C';                // the DOS drive that maps the host's root
    // The host's --modern: the program's viewers show today's files as their makers meant
    // them, through what a DOS program can do (ports, BIOS calls, fonts). The devices behave
    // the same either way; off, the program is the original exactly.
    bool modern = false;
};

// Parses "KEY=VALUE,KEY=VALUE" over `profile`. Returns an empty string on success, else a
// message naming the bad key or value.
std::string parse_profile(std::string_view text, Profile& profile);

}  // namespace pc
