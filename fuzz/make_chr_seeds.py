#!/usr/bin/env python3
"""Writes valid stroked-font (.CHR) files as seeds for qm_fuzz_stroked_font.

The layout, as the graphics library reads it: "PK", 8, 8, a description ended by Ctrl-Z, the
header size (16-bit) and the rest of the file header; at the header size, the stroke header:
'+', the number of characters (16-bit), a spare byte, the first character, the offset of the
strokes from the stroke header (16-bit), the scan flag, the distances from the origin to the
top of a capital, the baseline and the bottom of a descender (signed bytes), a four-letter name
and a spare byte. Then a 16-bit offset of each character's strokes, one width byte for each
character, and the strokes: two bytes each, bit 7 of each an op bit and bits 6-0 a signed
coordinate (x, then y upwards). Ops: 0 0 end, 0 1 scan, 1 0 move, 1 1 draw.

    fuzz/make_chr_seeds.py [FOLDER]     (default fuzz/corpus/stroked_font)
"""
import os
import random
import struct
import sys

HEADER_BYTES = 0x80


def coordinate(v, op):
    return (v & 0x7F) | (0x80 if op else 0)


def stroke(x, y, ops):
    return bytes([coordinate(x, ops[0]), coordinate(y, ops[1])])


def glyph(rng, top, bottom, width):
    out = stroke(rng.randrange(0, width + 1), 0, (1, 0))  # move
    for _ in range(rng.randrange(1, 9)):
        ops = (0, 1) if rng.random() < 0.1 else (1, rng.random() < 0.8)  # scan, draw or move
        out += stroke(rng.randrange(0, width + 1), rng.randrange(bottom, top + 1), ops)
    return out + stroke(0, 0, (0, 0))  # end


def font(name, first, count, seed, top=28, bottom=-7):
    rng = random.Random(seed)
    widths = [rng.randrange(4, 30) for _ in range(count)]
    strokes, offsets = b"", []
    for w in widths:
        offsets.append(len(strokes))
        strokes += glyph(rng, top, bottom, w)
    strokes_at = 0x10 + 3 * count  # behind the offsets and the widths
    stroke_header = b"+" + struct.pack("<HBBH", count, 0, first, strokes_at)
    stroke_header += struct.pack("<Bbbb", 0, top, 0, bottom) + name.encode()[:4].ljust(4) + b"\0"
    body = stroke_header + struct.pack("<%dH" % count, *offsets) + bytes(widths) + strokes
    description = b"PK\x08\x08BGI Stroked Font V1.1 - seed for the fuzzer\r\n\x1a"
    # The file header behind the description: its size, the font's name, the size of the font
    # data, the version (major, minor) and the revision the format needs.
    file_header = description + struct.pack("<H", HEADER_BYTES) + name.encode()[:4].ljust(4)
    file_header += struct.pack("<HBBBB", len(body), 1, 0, 1, 0)
    return file_header.ljust(HEADER_BYTES, b"\0") + body


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "stroked_font")
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "ascii.chr": font("SANS", 32, 95, 1),
        "one.chr": font("LITT", 65, 1, 2, top=10, bottom=-3),
        "all.chr": font("TRIP", 0, 256, 3),
        "past_end.chr": font("GOTH", 250, 12, 4),  # characters past 255 are left out
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
