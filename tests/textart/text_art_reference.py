#!/usr/bin/env python3
"""A second, separate reading of the text-art formats, for the decoder tests to compare with.

Usage: text_art_reference.py FORMAT FILE [FORMAT FILE ...]
Prints for each file: "file FILE", "width W", "height H", "ice 0|1", "palette HEX|-", "font HEIGHT COUNT HEX|-",
"cells HEX" (character, attribute pairs, rows top to bottom).
"""
import struct
import sys

BLANK = (0x20, 0x07)
EGA_DAC = [0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63]


def sauce(data):
    """(content, record dict or None); the record's comment block and Ctrl-Z are cut off."""
    if len(data) < 128 or data[-128:-123] != b"SAUCE":
        return data, None
    rec = data[-128:]
    size, dtype, ftype, t1, t2, t3, t4, ncom, flags = struct.unpack("<IBBHHHHBB", rec[90:106])
    end = len(data) - 128
    block = 5 + 64 * ncom
    if ncom and block <= end and data[end - block:end - block + 5] == b"COMNT":
        end -= block
    eof = end > 0 and data[end - 1] == 0x1A
    if eof:
        end -= 1
    return data[:end], dict(dtype=dtype, ftype=ftype, t1=t1, flags=flags, eof=eof)


def grid(width, cells):
    rows = -(-len(cells) // width) if width else 0
    cells = list(cells) + [BLANK] * (rows * width - len(cells))
    return width, rows, cells


def pairs(b):
    return [(b[i], b[i + 1]) for i in range(0, len(b) - 1, 2)]


def read_bin(data):
    content, rec = sauce(data)
    if rec and rec["eof"] and len(content) % 2:
        content = data[:len(content) + 1]
    width = 160
    if rec and rec["dtype"] == 5 and rec["ftype"]:
        width = rec["ftype"] * 2
    elif rec and rec["dtype"] == 1 and rec["t1"]:
        width = rec["t1"]
    w, h, cells = grid(width, pairs(content))
    return dict(width=w, height=h, cells=cells, ice=bool(rec and rec["flags"] & 1))


def read_xbin(data):
    content, rec = sauce(data)
    if rec and rec["eof"]:
        content = data[:len(content) + 1]
    width, height, fh, flags = struct.unpack("<HHBB", content[5:11])
    pos = 11
    out = dict(width=width, height=height, ice=bool(flags & 8))
    if flags & 1:
        out["palette"] = [v & 63 for v in content[pos:pos + 48]]
        pos += 48
    if flags & 2:
        count = 512 if flags & 16 else 256
        out["font"] = (fh, count, content[pos:pos + fh * count])
        pos += fh * count
    body = content[pos:]
    cells = []
    if flags & 4:
        # Row by row as the format's author describes it; a run past a row's end carries on.
        i = 0
        total = width * height
        while len(cells) < total and i < len(body):
            kind, n = body[i] >> 6, (body[i] & 63) + 1
            i += 1
            if kind == 0:
                for _ in range(n):
                    if i + 1 >= len(body):
                        break
                    cells.append((body[i], body[i + 1]))
                    i += 2
            elif kind == 1:
                ch = body[i] if i < len(body) else None
                i += 1
                for _ in range(n):
                    if ch is None or i >= len(body):
                        break
                    cells.append((ch, body[i]))
                    i += 1
            elif kind == 2:
                at = body[i] if i < len(body) else None
                i += 1
                for _ in range(n):
                    if at is None or i >= len(body):
                        break
                    cells.append((body[i], at))
                    i += 1
            else:
                if i + 1 >= len(body):
                    break
                cells += [(body[i], body[i + 1])] * n
                i += 2
        cells = cells[:total]
    else:
        cells = pairs(body)[:width * height]
    cells += [BLANK] * (width * height - len(cells))
    out["cells"] = cells
    return out


def read_adf(data):
    content, _ = sauce(data)
    pal = content[1:193]
    palette = []
    for idx in EGA_DAC:
        palette += [v & 63 for v in pal[idx * 3:idx * 3 + 3]]
    w, h, cells = grid(80, pairs(content[4289:]))
    return dict(width=w, height=h, cells=cells, ice=True, palette=palette,
                font=(16, 256, content[193:4289]))


def read_idf(data):
    content, _ = sauce(data)
    x1, y1, x2, y2 = struct.unpack("<HHHH", content[4:12])
    tail = len(content) - 4096 - 48
    body = content[12:tail]
    cells = []
    i = 0
    while i + 1 < len(body):
        ch, at = body[i], body[i + 1]
        i += 2
        if (ch, at) == (1, 0):
            if i + 3 >= len(body):
                break
            n = body[i] | body[i + 1] << 8
            cells += [(body[i + 2], body[i + 3])] * n
            i += 4
        else:
            cells.append((ch, at))
    w, h, cells = grid(x2 - x1 + 1, cells)
    return dict(width=w, height=h, cells=cells, ice=True,
                palette=[v & 63 for v in content[tail + 4096:tail + 4096 + 48]],
                font=(16, 256, content[tail:tail + 4096]))


def read_tundra(data):
    content, _ = sauce(data)
    drawn = {}
    order = []
    row = col = 0
    fg, bg = 0xAAAAAA, 0
    i = 9
    while i < len(content):
        b = content[i]
        if b == 1:
            if i + 9 > len(content):
                break
            row, col = struct.unpack(">II", content[i + 1:i + 9])
            i += 9
            continue
        ch = b
        if b in (2, 3):
            if i + 6 > len(content):
                break
            ch = content[i + 1]
            rgb = struct.unpack(">I", content[i + 2:i + 6])[0] & 0xFFFFFF
            if b == 2:
                fg = rgb
            else:
                bg = rgb
            i += 6
        elif b == 6:
            if i + 10 > len(content):
                break
            ch = content[i + 1]
            fg, bg = [v & 0xFFFFFF for v in struct.unpack(">II", content[i + 2:i + 10])]
            i += 10
        else:
            i += 1
        if col >= 80:
            col, row = 0, row + 1
        drawn[(row, col)] = None
        order.append(((row, col), ch, fg, bg))
        col += 1
    palette = []

    def index(rgb):
        c = ((rgb >> 18) & 63, (rgb >> 10) & 63, (rgb >> 2) & 63)
        if c in palette:
            return palette.index(c)
        if len(palette) < 16:
            palette.append(c)
            return len(palette) - 1
        dist = [sum((a - b) ** 2 for a, b in zip(p, c)) for p in palette]
        return dist.index(min(dist))

    height = max([r for (r, _) in drawn] + [-1]) + 1
    cells = [None] * (80 * height)
    for (r, c), ch, f, b in order:
        fi = index(f)
        bi = index(b)
        cells[r * 80 + c] = (ch, bi << 4 | fi)
    blank = None
    if None in cells:
        fi = index(0xAAAAAA)
        blank = index(0) << 4 | fi
    cells = [x if x is not None else (0x20, blank) for x in cells]
    flat = [v for p in palette for v in p] + [0] * (48 - 3 * len(palette))
    return dict(width=80, height=height, cells=cells, ice=True, palette=flat)


def main():
    args = sys.argv[1:]
    readers = {"bin": read_bin, "xbin": read_xbin, "adf": read_adf, "idf": read_idf,
               "tundra": read_tundra}
    for fmt, path in zip(args[0::2], args[1::2]):
        r = readers[fmt](open(path, "rb").read())
        print("file", path)
        print("width", r["width"])
        print("height", r["height"])
        print("ice", int(r["ice"]))
        print("palette", bytes(r["palette"]).hex() if "palette" in r else "-")
        if "font" in r:
            h, n, g = r["font"]
            print("font", h, n, bytes(g).hex())
        else:
            print("font - - -")
        print("cells", bytes(v for p in r["cells"] for v in p).hex())


main()
