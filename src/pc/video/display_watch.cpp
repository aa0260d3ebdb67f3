#include "pc/video/display_watch.h"

#include <cstring>

namespace pc {

namespace {

template <typename T>
void append_bytes(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

}  // namespace

bool DisplayWatch::changed(const Vga& vga)
{
    std::vector<uint8_t>& state = m_scratch;
    state.clear();
    append_bytes(state, vga.kind);
    append_bytes(state, vga.width_px);
    append_bytes(state, vga.height_px);
    append_bytes(state, vga.bytes_per_row);
    append_bytes(state, vga.renderer);
    for (int i = 0; i < VgaCrtc::REGISTERS; ++i)
        state.push_back(vga.crtc.reg(i));
    for (int i = 0; i < VgaAttribute::REGISTERS; ++i)
        state.push_back(vga.attribute.reg(i));
    state.insert(state.end(), vga.sequencer.begin(), vga.sequencer.end());
    state.insert(state.end(), vga.graphics.begin(), vga.graphics.end());
    state.push_back(vga.misc_output);
    const auto& dac = vga.dac.entries();
    state.insert(state.end(), dac.begin(), dac.end());

    const bool text = vga.kind == DisplayKind::text;
    const uint8_t* memory = text ? vga.text.data() : vga.graphics_memory.data();
    const size_t size = text ? vga.text.size() : vga.graphics_memory.size();
    // In text modes the glyphs are drawn from plane 2: a font loaded there changes the text.
    const bool fonts_same = !text || std::memcmp(m_fonts.data(), vga.plane2.data(), m_fonts.size()) == 0;
    const bool same = m_seen && state == m_registers && fonts_same && m_memory.size() == size &&
                      std::memcmp(m_memory.data(), memory, size) == 0;
    if (!same) {
        m_registers.swap(state);
        m_memory.assign(memory, memory + size);
        if (text)
            m_fonts = vga.plane2;
    }
    m_seen = true;
    return !same;
}

}  // namespace pc
