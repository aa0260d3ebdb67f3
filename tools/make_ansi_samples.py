#!/usr/bin/env python3
"""Draws the two ANSI sample pieces in samples/: a title card that fits the screen and a tall
night-sea picture that shows the viewer's smooth scroll. Both are made of cells (character,
attribute) and written as ANSI with CR LF line ends, a Ctrl-Z and a SAUCE record.

Usage: make_ansi_samples.py OUTPUT_DIR
"""
import math
import random
import sys
from pathlib import Path

WIDTH = 79  # 80 cells and a CR LF would wrap and then step down once more

# Code page 437.
FULL, DARK, MEDIUM, LIGHT = 219, 178, 177, 176
UPPER_HALF, LOWER_HALF = 223, 220
H2, V2, TL2, TR2, BL2, BR2 = 205, 186, 201, 187, 200, 188
APPROX = 247
DEGREE = 248
MIDDLE_DOT = 250

# PC colour numbers.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, WHITE = range(8)
BRIGHT = 8
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def attr(fg, bg=BLACK):
    return (bg << 4) | fg


class Canvas:
    def __init__(self, rows, background=attr(WHITE)):
        self.rows = rows
        self.cells = [[(32, background) for _ in range(WIDTH)] for _ in range(rows)]

    def put(self, column, row, ch, a):
        if 0 <= row < self.rows and 0 <= column < WIDTH:
            self.cells[row][column] = (ch if isinstance(ch, int) else ord(ch), a)

    def text(self, column, row, s, a):
        for i, c in enumerate(s):
            self.put(column + i, row, c, a)

    def fill_row(self, row, ch, a):
        for column in range(WIDTH):
            self.put(column, row, ch, a)


def sgr(a):
    fg, bold, bg, blink = a & 7, a & 8, (a >> 4) & 7, a & 0x80
    parts = ["0"]
    if bold:
        parts.append("1")
    if blink:
        parts.append("5")
    parts += [f"3{PC_TO_ANSI[fg]}", f"4{PC_TO_ANSI[bg]}"]
    return "\x1b[" + ";".join(parts) + "m"


def encode(canvas):
    """ANSI for the canvas: colours only where they change, runs of blanks on black as a
    cursor-forward, CR LF after every row."""
    out = bytearray(b"\x1b[0m\x1b[2J")
    for row in canvas.cells:
        current = None
        # Trailing blanks on black need not be sent at all.
        end = len(row)
        while end > 0 and row[end - 1][0] == 32 and (row[end - 1][1] >> 4) & 7 == BLACK:
            end -= 1
        column = 0
        while column < end:
            ch, a = row[column]
            run = 0
            while column + run < end and row[column + run][0] == 32 and (row[column + run][1] >> 4) & 7 == BLACK:
                run += 1
            if run >= 4:
                out += f"\x1b[{run}C".encode()
                column += run
                continue
            if a != current:
                out += sgr(a).encode()
                current = a
            out.append(ch)
            column += 1
        out += b"\x1b[0m\r\n"
    return bytes(out)


def sauce(title, author, group, date, size, width, rows):
    def field(s, n):
        return s.encode("cp437")[:n].ljust(n, b" ")

    record = bytearray(b"SAUCE00")
    record += field(title, 35) + field(author, 20) + field(group, 20) + field(date, 8)
    record += size.to_bytes(4, "little")
    record += bytes([1, 1])  # data type: character; file type: ANSi
    record += width.to_bytes(2, "little") + rows.to_bytes(2, "little") + bytes(4)
    record += bytes([0, 0])  # no comment lines, no flags
    record += b"IBM VGA".ljust(22, b"\0")
    assert len(record) == 128
    return bytes(record)


def with_sauce(body, title, rows):
    return body + b"\x1a" + sauce(title, "Quendalmorix crew", "QM Samples", "20261212",
                                  len(body), 80, rows)


# A block font of five rows, enough for the program's name.
FONT = {
    "Q": [" ### ", "#   #", "# # #", "#  # ", " ## #"],
    "U": ["#   #", "#   #", "#   #", "#   #", " ### "],
    "E": ["#####", "#    ", "#### ", "#    ", "#####"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #"],
    "D": ["#### ", "#   #", "#   #", "#   #", "#### "],
    "A": [" ### ", "#   #", "#####", "#   #", "#   #"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", " ### "],
    "R": ["#### ", "#   #", "#### ", "#  # ", "#   #"],
    "I": ["#####", "  #  ", "  #  ", "  #  ", "#####"],
    "X": ["#   #", " # # ", "  #  ", " # # ", "#   #"],
}


def title_card():
    rng = random.Random(1994)
    c = Canvas(25)
    for row in range(25):
        for column in range(WIDTH):
            if rng.random() < 0.04:
                c.put(column, row, rng.choice([MIDDLE_DOT, ord("."), ord("*")]),
                      attr(rng.choice([WHITE, BLUE | BRIGHT, CYAN])))
    # Double frame.
    top, bottom, left, right = 2, 21, 1, WIDTH - 2
    frame = attr(CYAN | BRIGHT, BLUE)
    for column in range(left + 1, right):
        c.put(column, top, H2, frame)
        c.put(column, bottom, H2, frame)
    for row in range(top + 1, bottom):
        c.put(left, row, V2, frame)
        c.put(right, row, V2, frame)
        for column in range(left + 1, right):
            # A quiet diagonal weave, left out behind the name.
            behind_name = 4 <= row <= 11
            if (row + column) % 7 == 0 and not behind_name:
                c.put(column, row, LIGHT, attr(BLUE | BRIGHT, BLUE))
            else:
                c.put(column, row, 32, attr(WHITE, BLUE))
    c.put(left, top, TL2, frame)
    c.put(right, top, TR2, frame)
    c.put(left, bottom, BL2, frame)
    c.put(right, bottom, BR2, frame)
    # The name, shaded from white to cyan, with a shadow.
    word = "QUENDALMORIX"
    x0 = (WIDTH - len(word) * 6 + 1) // 2
    y0 = 5
    ramp = [WHITE | BRIGHT, CYAN | BRIGHT, CYAN | BRIGHT, CYAN, CYAN]
    for i, letter in enumerate(word):
        for dy, line in enumerate(FONT[letter]):
            for dx, bit in enumerate(line):
                if bit == "#":
                    c.put(x0 + i * 6 + dx + 1, y0 + dy + 1, LIGHT, attr(BLACK, BLUE))
    for i, letter in enumerate(word):
        for dy, line in enumerate(FONT[letter]):
            for dx, bit in enumerate(line):
                if bit == "#":
                    c.put(x0 + i * 6 + dx, y0 + dy, FULL, attr(ramp[dy], BLUE))
    tagline = " the art of the boards, in smooth text "
    c.text((WIDTH - len(tagline)) // 2, 13, tagline, attr(BROWN | BRIGHT, BLUE))
    for k, (label, hue) in enumerate([("ANSI", RED), ("RIP", GREEN), ("GIF", MAGENTA),
                                      ("PCX", BROWN), ("ZIP", CYAN)]):
        x = 12 + k * 12
        c.put(x, 16, LOWER_HALF, attr(hue | BRIGHT, BLUE))
        c.text(x + 2, 16, label, attr(WHITE | BRIGHT, BLUE))
    c.text(18, 19, "press Escape to return to the file list", attr(WHITE, BLUE))
    c.text(WIDTH - 24, 23, "sample one for v1.4", attr(BLACK | BRIGHT))
    return c


def night_sea(rows=132):
    rng = random.Random(7)
    c = Canvas(rows)
    horizon = 34
    # Sky: stars thinning toward the horizon, a moon with a halo.
    for row in range(horizon):
        for column in range(WIDTH):
            if rng.random() < 0.05 * (1 - row / horizon):
                c.put(column, row, rng.choice([MIDDLE_DOT, ord("."), ord("+"), ord("*")]),
                      attr(rng.choice([WHITE, WHITE | BRIGHT, CYAN, BLUE | BRIGHT])))
    mx, my, radius = 58, 9, 5.0
    for row in range(my - 8, my + 9):
        for column in range(mx - 16, mx + 17):
            d = math.hypot((column - mx) / 2.0, row - my)
            if d <= radius:
                shade = FULL if d < radius - 1.6 else DARK
                a = attr(BROWN | BRIGHT) if shade == FULL else attr(BROWN)
                if (column - mx, row - my) in {(-2, -1), (1, 2), (3, -2)}:
                    a = attr(WHITE)
                c.put(column, row, shade, a)
            elif d <= radius + 1.2:
                c.put(column, row, LIGHT, attr(BLUE))
    c.text(4, 3, "the night sea", attr(CYAN | BRIGHT))
    c.text(4, 4, "scroll down, slowly", attr(BLUE | BRIGHT))
    # Mountains on the horizon.
    for column in range(WIDTH):
        height = int(4 + 3 * math.sin(column / 7.0) + 2 * math.sin(column / 3.1))
        for row in range(horizon - height, horizon):
            c.put(column, row, LOWER_HALF if row == horizon - height else FULL, attr(BLACK | BRIGHT))
    # Surface: waves, and the moon's path on the water.
    for row in range(horizon, horizon + 10):
        for column in range(WIDTH):
            near_path = abs(column - mx) < 2 + (row - horizon) // 2
            if near_path and rng.random() < 0.6:
                c.put(column, row, APPROX, attr(BROWN | BRIGHT, BLUE))
            else:
                wave = APPROX if (column + row * 3) % 5 else ord("~")
                c.put(column, row, wave, attr(rng.choice([CYAN, BLUE | BRIGHT, CYAN]), BLUE))
    # Depths: the water darkens, bubbles rise, fish pass.
    deep_start, seabed = horizon + 10, rows - 12
    for row in range(deep_start, seabed):
        depth = (row - deep_start) / (seabed - deep_start)
        background = BLUE if depth < 0.55 else BLACK
        for column in range(WIDTH):
            r = rng.random()
            if background == BLUE:
                c.put(column, row, LIGHT if r < 0.08 * (1 - depth) else 32, attr(CYAN, BLUE))
            else:
                c.put(column, row, LIGHT if r < 0.05 * (1 - depth) else 32, attr(BLUE, BLACK))
    for _ in range(40):
        column, row = rng.randrange(WIDTH), rng.randrange(deep_start, seabed)
        bg = (c.cells[row][column][1] >> 4) & 7
        c.put(column, row, rng.choice([ord("o"), DEGREE, ord(".")]), attr(WHITE | BRIGHT, bg))
    fish = [("><>", BROWN | BRIGHT), ("<><", RED | BRIGHT), ("><(((*>", GREEN | BRIGHT),
            ("<*)))><", MAGENTA | BRIGHT), ("><>", CYAN | BRIGHT)]
    for k in range(14):
        shape, colour = fish[k % len(fish)]
        row = deep_start + 3 + k * (seabed - deep_start - 6) // 14
        column = rng.randrange(2, WIDTH - 10)
        bg = (c.cells[row][column][1] >> 4) & 7
        c.text(column, row, shape, attr(colour, bg))
    c.text(30, deep_start + (seabed - deep_start) // 2, "deeper still...", attr(BLUE | BRIGHT, BLUE))
    # Seabed: sand, weed, a chest.
    for row in range(seabed, rows):
        for column in range(WIDTH):
            grain = [LIGHT, MEDIUM, DARK][min(2, (row - seabed) // 4)]
            c.put(column, row, grain, attr(BROWN, BLACK) if row == seabed else attr(RED, BROWN))
    for column in range(3, WIDTH, 9):
        top = seabed - rng.randrange(4, 9)
        for row in range(top, seabed):
            c.put(column + (row % 2), row, ord(")" if row % 2 else "("), attr(GREEN | ((row & 1) << 3)))
    chest = seabed - 2
    c.text(36, chest, "\xdc\xdc\xdc\xdc\xdc\xdc", attr(BROWN | BRIGHT))
    for column in range(36, 42):
        c.put(column, chest, LOWER_HALF, attr(BROWN | BRIGHT))
        c.put(column, chest + 1, FULL, attr(BROWN))
    c.put(38, chest + 1, ord("$"), attr(BROWN | BRIGHT, BROWN))
    c.text(WIDTH - 22, rows - 3, " the end of the sea ", attr(WHITE | BRIGHT, BROWN))
    return c


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "samples")
    out.mkdir(parents=True, exist_ok=True)
    card = title_card()
    (out / "QMTITLE.ANS").write_bytes(with_sauce(encode(card), "Quendalmorix title card", card.rows))
    sea = night_sea()
    (out / "NIGHTSEA.ANS").write_bytes(with_sauce(encode(sea), "The night sea", sea.rows))


if __name__ == "__main__":
    main()
