#include "host/dump.h"

#include <cstdio>

#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "util/cp437.h"

namespace host {

namespace {

constexpr char HEX[] = "0123456789abcdef";

void append_hex(std::string& out, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        out += HEX[bytes[i] >> 4];
        out += HEX[bytes[i] & 15];
    }
}

void append_json_string(std::string& out, const std::string& utf8)
{
    out += '"';
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

std::string dump_json(pc::Machine& machine)
{
    const pc::Vga& vga = machine.vga();
    const pc::BiosDataArea& bda = machine.bda();
    // While a VESA mode is on, the BIOS mode byte still names the mode set before it: the mode
    // shown is the VESA one.
    const uint16_t vesa_mode = machine.vesa_bios().shown_mode();
    const int mode = vesa_mode ? vesa_mode : bda.byte(pc::bda::VIDEO_MODE);
    std::string out = "{\n  \"mode\": " + std::to_string(mode) + ",\n";
    out += "  \"width\": " + std::to_string(vga.width_px) + ",\n";
    out += "  \"height\": " + std::to_string(vga.height_px) + ",\n";

    out += "  \"text\": [";
    for (int row = 0; row < 25; ++row) {
        std::string line;
        for (int col = 0; col < 80; ++col)
            util::append_utf8(line, util::cp437_to_unicode(vga.text[(row * 80 + col) * 2]));
        out += row ? ",\n    " : "\n    ";
        append_json_string(out, line);
    }
    out += "\n  ],\n  \"attr\": [";
    for (int row = 0; row < 25; ++row) {
        out += row ? ",\n    \"" : "\n    \"";
        for (int col = 0; col < 80; ++col)
            append_hex(out, &vga.text[(row * 80 + col) * 2], 2);
        out += '"';
    }
    out += "\n  ],\n";

    uint16_t pos = bda.word(pc::bda::CURSOR_POSITION);
    bool visible = !vga.crtc.cursor_disabled() && vga.crtc.cursor_start() <= vga.crtc.cursor_end();
    out += "  \"cursor\": [" + std::to_string((pos & 0xff) + 1) + ", " + std::to_string((pos >> 8) + 1) +
           ", " + (visible ? "true" : "false") + "],\n";
    out += "  \"display_start\": " + std::to_string(vga.crtc.start_address()) + ",\n";
    out += "  \"preset_row_scan\": " + std::to_string(vga.crtc.preset_row_scan()) + ",\n";
    out += "  \"line_compare\": " + std::to_string(vga.crtc.line_compare()) + ",\n";
    out += "  \"dac\": \"";
    append_hex(out, vga.dac.entries().data(), vga.dac.entries().size());
    out += "\",\n  \"frame\": " + std::to_string(machine.frame()) + ",\n";
    // Members of ZIP packs unpacked so far: a pack's member is unpacked at most once a view.
    out += "  \"pack_members_unpacked\": " + std::to_string(machine.dos().pack_members_unpacked()) + ",\n";
    out += "  \"time_ms\": " + std::to_string(machine.now_ns() / pc::NS_PER_MS) + ",\n";
    out += "  \"vram_text\": \"";
    append_hex(out, vga.text.data(), vga.text.size());
    out += "\"\n}\n";
    return out;
}

bool write_text_file(const std::string& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace host
