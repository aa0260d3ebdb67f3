#!/usr/bin/env python3
"""Makes the picture and archive samples: an interlaced 800 x 600 GIF, a 320 x 200 PCX with
its 256-colour palette, and a ZIP of both. The pictures are drawn here from formulas and
written by the encoders below (GIF87a without extension blocks, so the viewer shows it), so
the output is the same on every run.

    tools/make_bitmap_samples.py [OUTPUT_DIR]    (default: samples/)
"""
import math
import os
import struct
import sys
import zipfile


def gif_lzw(pixels, min_size):
    """LZW as GIF writes it: a clear code first, wider codes as the table grows, a clear code
    before the table fills."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    acc = nbits = 0
    width = min_size + 1
    next_code = end + 1
    table = {}

    def emit(code):
        nonlocal acc, nbits, width
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
        if next_code >= (1 << width) and width < 12:
            width += 1

    emit(clear)
    current = pixels[0]
    for p in pixels[1:]:
        key = (current, p)
        if key in table:
            current = table[key]
            continue
        emit(current)
        if next_code >= 4095:
            emit(clear)
            table.clear()
            next_code = end + 1
            width = min_size + 1
        else:
            table[key] = next_code
            next_code += 1
        current = p
    emit(current)
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    blocks = bytearray([min_size])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes(blocks)


def write_gif(path, width, height, palette, pixel, interlaced=True):
    rows = list(range(height))
    if interlaced:
        rows = (list(range(0, height, 8)) + list(range(4, height, 8)) +
                list(range(2, height, 4)) + list(range(1, height, 2)))
    pixels = [pixel(x, y) for y in rows for x in range(width)]
    data = bytearray(b"GIF87a")
    data += struct.pack("<HHBBB", width, height, 0x80 | 0x70 | 7, 0, 0)
    for r, g, b in palette:
        data += bytes((r, g, b))
    data += struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0x40 if interlaced else 0)
    data += gif_lzw(pixels, 8)
    data.append(0x3B)
    with open(path, "wb") as f:
        f.write(data)


def write_pcx(path, width, height, palette, pixel):
    header = bytearray(128)
    struct.pack_into("<BBBBHHHHHH", header, 0, 10, 5, 1, 8, 0, 0, width - 1, height - 1, 72, 72)
    header[65] = 1
    struct.pack_into("<HH", header, 66, width, 1)
    body = bytearray()
    for y in range(height):
        row = [pixel(x, y) for x in range(width)]
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 63 and row[x + run] == row[x]:
                run += 1
            if run > 1 or row[x] >= 0xC0:
                body.append(0xC0 | run)
            body.append(row[x])
            x += run
    tail = bytearray([12])
    for r, g, b in palette:
        tail += bytes((r, g, b))
    with open(path, "wb") as f:
        f.write(header + body + tail)


def aurora_palette():
    """Night blue through violet and green to pale yellow, 256 steps."""
    stops = [(0, (2, 4, 20)), (70, (40, 10, 90)), (140, (20, 150, 110)), (200, (120, 230, 140)),
             (255, (250, 245, 200))]
    pal = []
    for i in range(256):
        for (a, ca), (b, cb) in zip(stops, stops[1:]):
            if a <= i <= b:
                t = (i - a) / (b - a)
                pal.append(tuple(int(ca[k] + (cb[k] - ca[k]) * t) for k in range(3)))
                break
    return pal


def aurora(x, y):
    """Curtains of light over a dark sea with a moon."""
    w, h = 800.0, 600.0
    u, v = x / w, y / h
    if v > 0.78:
        ripple = math.sin(x * 0.05 + y * 0.9) * 0.5 + 0.5
        return int(10 + 40 * ripple * (1 - (v - 0.78) * 3))
    curtain = math.sin(u * 9 + math.sin(v * 5) * 1.5) * math.sin(u * 23 - v * 3) * 0.5 + 0.5
    fade = max(0.0, 1 - abs(v - 0.35) * 2.6)
    glow = curtain * fade
    moon = math.hypot(x - 640, y - 110)
    if moon < 38:
        return 250
    if moon < 60:
        glow = max(glow, (60 - moon) / 22 * 0.8)
    return max(1, min(249, int(20 + glow * 215)))


def sunset_palette():
    pal = []
    for i in range(256):
        if i < 128:
            t = i / 127
            pal.append((int(250 * t), int(90 + 120 * t), int(140 - 100 * t)))
        else:
            t = (i - 128) / 127
            pal.append((int(20 + 40 * t), int(10 + 30 * t), int(30 + 50 * t)))
    return pal


def sunset(x, y):
    """A sun sinking behind two ridges of hills."""
    ridge1 = 120 + 18 * math.sin(x * 0.031) + 9 * math.sin(x * 0.11)
    ridge2 = 150 + 14 * math.sin(x * 0.023 + 2) + 6 * math.sin(x * 0.07)
    if y > ridge2:
        return 128 + min(127, int((y - ridge2) * 2.5))
    if y > ridge1:
        return 128 + 40 + int((y - ridge1) * 0.8) % 20
    if math.hypot(x - 200, y - 112) < 34:
        return 127
    return int(127 * (y / 120.0) ** 0.8)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "samples")
    os.makedirs(out, exist_ok=True)
    gif = os.path.join(out, "AURORA.GIF")
    pcx = os.path.join(out, "SUNSET.PCX")
    write_gif(gif, 800, 600, aurora_palette(), aurora)
    write_pcx(pcx, 320, 200, sunset_palette(), sunset)
    archive = os.path.join(out, "PICTURES.ZIP")
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for path in (gif, pcx):
            info = zipfile.ZipInfo(os.path.basename(path), date_time=(1996, 3, 15, 14, 7, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0x20
            with open(path, "rb") as f:
                z.writestr(info, f.read())


if __name__ == "__main__":
    main()
