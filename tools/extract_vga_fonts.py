#!/usr/bin/env python3
"""Extracts the code page 437 fonts (8x8, 8x14, 8x16) from a VGA BIOS image into a C++ source.

The tables are found by the glyph of "A", which is the same in every IBM-compatible VGA ROM,
and taken whole (256 characters each)."""
import sys

GLYPH_A = {
    8: bytes([0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00]),
    14: bytes([0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00]),
    16: bytes([0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00]),
}


def main():
    rom_path, out_path = sys.argv[1], sys.argv[2]
    rom = open(rom_path, "rb").read()
    lines = ["// Generated from " + rom_path.split("/")[-1] + " by tools/extract_vga_fonts.py.",
             "#include <cstdint>", "namespace data {"]
    for height, glyph in GLYPH_A.items():
        at = rom.find(glyph)
        start = at - ord("A") * height
        if at < 0 or start < 0 or start + 256 * height > len(rom):
            sys.exit(f"no 8x{height} font in {rom_path}")
        table = rom[start:start + 256 * height]
        lines.append(f"extern const uint8_t VGA_FONT_8X{height}[{256 * height}] = {{")
        for i in range(0, len(table), 16):
            lines.append("    " + ", ".join(str(b) for b in table[i:i + 16]) + ",")
        lines.append("};")
    lines.append("}  // namespace data")
    open(out_path, "w").write("\n".join(lines) + "\n")


main()
