// The VGA's colour look-up table: 256 entries of 6-bit red, green and blue.
//
//  3C7h write  DAC read index     the entry the next three reads of 3C9h return
//  3C7h read   DAC state          ------xx 00 after a write index, 11 after a read index
//  3C8h r/w    DAC write index    the entry the next three writes of 3C9h fill
//  3C9h r/w    DAC data           --xxxxxx red, green, blue in turn; the index advances
//                                 after blue and wraps from 255 to 0
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace pc {

class VgaDac {
public:
    static constexpr int ENTRIES = 256;

    void set_read_index(uint8_t index);
    void set_write_index(uint8_t index);
    uint8_t write_index() const { return m_write_index; }
    uint8_t state() const { return m_reading ? 0x03 : 0x00; }
    uint8_t read_data();
    void write_data(uint8_t value);

    // Direct access for the BIOS and the renderer: entry i as {r, g, b}, each 0-63.
    const std::array<uint8_t, 3 * ENTRIES>& entries() const { return m_rgb; }
    void load(int first, std::span<const uint8_t> rgb);

private:
    std::array<uint8_t, 3 * ENTRIES> m_rgb{};
    uint8_t m_read_index = 0;
    uint8_t m_write_index = 0;
    uint8_t m_read_component = 0;
    uint8_t m_write_component = 0;
    std::array<uint8_t, 3> m_pending{};
    bool m_reading = false;
};

}  // namespace pc
