#!/usr/bin/env python3
"""Turns the browser frame source (src/data/browser_frame.txt) into a C++ source holding the
3840-byte image: 24 rows of 80 cells, each a code page 437 character and an attribute.

The source has legend lines ("legend LETTER HEX"), a "chars" block of 24 lines of 80 glyphs
(UTF-8), an "attrs" block of 24 lines of 80 legend letters, and "end"."""
import sys

ROWS, COLUMNS = 24, 80
# Glyphs that Python's cp437 codec keeps as control characters.
EXTRA_GLYPHS = {"▲": 0x1E, "▼": 0x1F}


def glyph_byte(ch, where):
    if ch in EXTRA_GLYPHS:
        return EXTRA_GLYPHS[ch]
    try:
        return ch.encode("cp437")[0]
    except UnicodeEncodeError:
        sys.exit(f"{where}: {ch!r} is not in code page 437")


def parse(path):
    legend, chars, attrs, block = {}, [], [], None
    for number, line in enumerate(open(path, encoding="utf-8").read().split("\n"), 1):
        where = f"{path}:{number}"
        if block is None:
            if line.startswith("#") or not line.strip():
                continue
            words = line.split()
            if words[0] == "legend":
                legend[words[1]] = int(words[2], 16)
            elif words[0] == "chars":
                block = chars
            else:
                sys.exit(f"{where}: unexpected {line!r}")
        elif line in ("attrs", "end"):
            block = attrs if line == "attrs" else "done"
            if line == "end":
                break
        else:
            if len(line) != COLUMNS:
                sys.exit(f"{where}: {len(line)} cells, want {COLUMNS}")
            if block is chars:
                chars.append([glyph_byte(ch, where) for ch in line])
            else:
                missing = [ch for ch in line if ch not in legend]
                if missing:
                    sys.exit(f"{where}: no legend for {missing[0]!r}")
                attrs.append([legend[ch] for ch in line])
    if len(chars) != ROWS or len(attrs) != ROWS:
        sys.exit(f"{path}: {len(chars)} rows of characters and {len(attrs)} of colours, want {ROWS}")
    return chars, attrs


def main():
    source, out_path = sys.argv[1], sys.argv[2]
    chars, attrs = parse(source)
    image = []
    for row in range(ROWS):
        for col in range(COLUMNS):
            image += [chars[row][col], attrs[row][col]]
    lines = ["// Generated from browser_frame.txt by tools/make_browser_frame.py.",
             "#include \"data/browser_frame.h\"", "namespace data {",
             f"extern const uint8_t BROWSER_FRAME[{len(image)}] = {{"]
    for i in range(0, len(image), 20):
        lines.append("    " + ", ".join(str(b) for b in image[i:i + 20]) + ",")
    lines += ["};", "}  // namespace data", ""]
    open(out_path, "w").write("\n".join(lines))


if __name__ == "__main__":
    main()
