#!/usr/bin/env python3
"""Composes the program's background tune, "Lantern Rows", as an HSC-Tracker module.

The score below is the source: melodies as text, one bar a line, sixteen rows a bar (a row is a
sixteenth note); chords by name; drum and bass rhythms as step patterns. Running the script
turns it into the module's bytes (15,411: 128 instruments, the order list, 12 patterns).

    compose_tune.py OUT.hsc    the module itself, to play or inspect
    compose_tune.py OUT.cpp    the module as the data library's `data::MUSIC_MODULE`

Notation of a melody bar: sixteen tokens; a note is a name with an octave (A4, C#5, Bb3),
"." holds whatever sounds, "-" releases it (a pause)."""
import sys

# --- the module layout -------------------------------------------------------------------------
INSTRUMENTS, INSTRUMENT_BYTES, ORDER_LENGTH = 128, 12, 51
ROWS, CHANNELS, PATTERNS = 64, 9, 12
MODULE_SIZE = INSTRUMENTS * INSTRUMENT_BYTES + ORDER_LENGTH + PATTERNS * ROWS * CHANNELS * 2
PAUSE = 0x7F

# --- instruments -------------------------------------------------------------------------------
# Each voice as its OPL2 register values, modulator and carrier:
#   char  = 20h: tremolo 80h, vibrato 40h, sustained 20h, key scaling 10h, frequency multiple
#   level = 40h: total level (0 loudest, 63 silent); key scale level is left at 0
#   ad    = 60h: attack rate high nibble, decay rate low nibble (F fastest)
#   sr    = 80h: sustain level high nibble (0 loudest), release rate low nibble
#   wave  = E0h: 0 sine, 1 half sine, 2 rectified sine, 3 quarter sine
# fb_con = C0h: feedback (0-7) << 1 | 1 for the two operators side by side instead of FM.
VOICES = {
    #            modulator: char level ad   sr   wave   carrier: char level ad   sr   wave  fb_con
    "lead":   dict(mod=(0x21, 0x1C, 0xF2, 0x35, 0), car=(0x61, 0x02, 0xE1, 0x26, 1), fb_con=0x0A),
    "echo":   dict(mod=(0x21, 0x1E, 0xF2, 0x35, 0), car=(0x61, 0x16, 0xE1, 0x26, 1), fb_con=0x0A),
    "pad":    dict(mod=(0x22, 0x2A, 0x62, 0x24, 0), car=(0x61, 0x15, 0x52, 0x25, 0), fb_con=0x02),
    "bass":   dict(mod=(0x21, 0x1A, 0xF4, 0x46, 0), car=(0x21, 0x08, 0xF3, 0x18, 0), fb_con=0x0C),
    "kick":   dict(mod=(0x00, 0x12, 0xF8, 0xF7, 0), car=(0x01, 0x00, 0xF6, 0xF7, 0), fb_con=0x00),
    "snare":  dict(mod=(0x0F, 0x00, 0xF8, 0xF8, 0), car=(0x01, 0x04, 0xF7, 0xF7, 0), fb_con=0x0E),
    "hat":    dict(mod=(0x0F, 0x00, 0xFA, 0xFA, 0), car=(0x0C, 0x0E, 0xF9, 0xF9, 0), fb_con=0x0E),
    "pluck":  dict(mod=(0x04, 0x22, 0xF4, 0x55, 0), car=(0x01, 0x0A, 0xF4, 0x46, 0), fb_con=0x06),
}
VOICE_NUMBER = {name: number for number, name in enumerate(VOICES)}


def instrument_bytes(voice):
    (mc, ml, ma, ms, mw), (cc, cl, ca, cs, cw) = voice["mod"], voice["car"]
    return bytes([cc, mc, cl, ml, ca, ma, cs, ms, voice["fb_con"], cw, mw, 0])


# --- harmony -----------------------------------------------------------------------------------
CHORDS = {  # pad voicing (three notes) and bass root
    "Am": (("A3", "C4", "E4"), "A2"), "F": (("A3", "C4", "F4"), "F2"),
    "C": (("G3", "C4", "E4"), "C3"), "G": (("G3", "B3", "D4"), "G2"),
    "E": (("G#3", "B3", "E4"), "E2"), "Dm": (("A3", "D4", "F4"), "D2"),
    "Em": (("G3", "B3", "E4"), "E2"),
}

# --- the score ---------------------------------------------------------------------------------
# Each section: four chords (a bar each), the lead's four bars, and the arrangement's switches.
SECTIONS = [
    dict(name="intro", chords="Am F C G", lead=None, drums="hats", second="pluck"),
    dict(name="intro, drums in", chords="Am F C G", lead=None, drums="verse", second="pluck"),
    dict(name="verse 1", chords="Am F C G", drums="verse", second="echo", lead="""
        E5 .  .  .  .  .  D5 .  C5 .  .  .  D5 .  E5 .
        C5 .  .  .  .  .  A4 .  .  .  .  .  -  .  .  .
        G4 .  .  .  C5 .  .  .  E5 .  .  .  D5 .  C5 .
        D5 .  .  .  .  .  .  .  B4 .  .  .  -  .  .  ."""),
    dict(name="verse 2", chords="Am F C E", drums="verse", second="echo", lead="""
        E5 .  .  .  .  .  D5 .  C5 .  .  .  D5 .  E5 .
        F5 .  .  .  E5 .  .  .  C5 .  .  .  A4 .  .  .
        G4 .  .  .  C5 .  E5 .  G5 .  .  .  F5 .  E5 .
        D5 .  .  .  .  .  .  .  G#4 . .  .  B4 .  .  ."""),
    dict(name="climb 1", chords="Dm Am F G", drums="verse", second="echo", lead="""
        A4 .  .  .  D5 .  .  .  F5 .  .  .  E5 .  D5 .
        C5 .  .  .  .  .  .  .  A4 .  .  .  -  .  .  .
        A4 .  C5 .  F5 .  .  .  E5 .  .  .  C5 .  .  .
        D5 .  .  .  .  .  .  .  .  .  .  .  -  .  .  ."""),
    dict(name="climb 2", chords="Dm Am F E", drums="verse", second="echo", lead="""
        A4 .  .  .  D5 .  .  .  F5 .  .  .  A5 .  G5 .
        E5 .  .  .  .  .  .  .  C5 .  .  .  A4 .  .  .
        C5 .  .  .  F5 .  .  .  E5 .  .  .  D5 .  .  .
        B4 .  .  .  .  .  .  .  G#4 . .  .  -  .  .  ."""),
    dict(name="chorus 1", chords="F G Em Am", drums="chorus", second="echo", lead="""
        A5 .  .  .  .  .  G5 .  F5 .  .  .  E5 .  .  .
        D5 .  .  .  G5 .  .  .  .  .  .  .  B4 .  .  .
        E5 .  .  .  G5 .  .  .  B5 .  .  .  A5 .  G5 .
        A5 .  .  .  .  .  .  .  .  .  .  .  -  .  .  ."""),
    dict(name="chorus 2", chords="F G Am Am", drums="chorus", second="echo", lead="""
        A5 .  .  .  .  .  G5 .  F5 .  .  .  E5 .  .  .
        D5 .  .  .  G5 .  .  .  B5 .  .  .  C6 .  B5 .
        A5 .  .  .  E5 .  .  .  C5 .  .  .  E5 .  .  .
        A5 .  .  .  .  .  .  .  .  .  .  .  -  .  .  ."""),
    dict(name="bridge 1", chords="Dm G C F", drums="verse", second="echo", lead="""
        F5 .  E5 .  D5 .  .  .  A4 .  .  .  D5 .  .  .
        B4 .  C5 .  D5 .  .  .  G4 .  .  .  B4 .  .  .
        E5 .  D5 .  C5 .  .  .  G4 .  .  .  C5 .  .  .
        A4 .  .  .  .  .  .  .  C5 .  .  .  F5 .  .  ."""),
    dict(name="bridge 2", chords="Dm E Am E", drums="chorus", second="echo", lead="""
        F5 .  E5 .  D5 .  .  .  A4 .  .  .  F5 .  .  .
        G#5 . .  .  .  .  .  .  E5 .  .  .  B4 .  .  .
        C5 .  .  .  E5 .  .  .  A5 .  .  .  G5 .  E5 .
        B4 .  .  .  .  .  .  .  .  .  .  .  -  .  .  ."""),
    dict(name="breakdown", chords="Am F C G", drums="hats", second="pluck", lead="""
        E5 .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
        F5 .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
        E5 .  .  .  .  .  .  .  G5 .  .  .  .  .  .  .
        D5 .  .  .  .  .  .  .  .  .  .  .  -  .  .  ."""),
    dict(name="turnaround", chords="F G Am E", drums="verse", second="pluck", lead="""
        C5 .  .  .  A4 .  .  .  C5 .  .  .  F5 .  .  .
        D5 .  .  .  B4 .  .  .  D5 .  .  .  G5 .  .  .
        E5 .  .  .  C5 .  .  .  A4 .  .  .  E5 .  .  .
        G#5 . .  .  .  .  .  .  B5 .  .  .  -  .  .  ."""),
]

# The song: sections by number; after the last it starts over.
ORDER = [0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 8, 9, 6, 7, 10, 11]

DRUMS = {  # kick, snare, hat: one bar of steps; "x" strikes, "o" strikes softly
    "hats":   ("................", "................", "x.o.x.o.x.o.x.o."),
    "verse":  ("x.......x.x.....", "....x.......x...", "x.o.x.o.x.o.x.oo"),
    "chorus": ("x.....x.x.x.....", "....x.......x..o", "xoxoxoxoxoxoxoxo"),
}
BASS_RHYTHM = "R..R..O.R..R.5O."   # R root, O root an octave up, 5 the fifth
PLUCK_STEPS = [0, 1, 2, 1, 0, 2, 1, 2, 0, 1, 2, 1, 0, 2, 1, 2]  # chord tones, an octave up
ECHO_DELAY_ROWS = 3
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
KICK_NOTE, SNARE_NOTE, HAT_NOTE = "A1", "D4", "C6"

# Channels of the OPL2's nine voices.
LEAD, SECOND, PAD1, PAD2, PAD3, BASS, KICK, SNARE, HAT = range(9)


def note_byte(name):
    """The note byte of a name such as "C#5": semitones above C-0."""
    semitone = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semitone, rest = semitone + 1, rest[1:]
    elif rest.startswith("b"):
        semitone, rest = semitone - 1, rest[1:]
    value = int(rest) * 12 + semitone
    assert 1 <= value < PAUSE, name
    return value


def transpose(name, octaves):
    return note_byte(name) + 12 * octaves


class Pattern:
    def __init__(self):
        self.cells = [[(0, 0)] * CHANNELS for _ in range(ROWS)]

    def note(self, row, channel, note, effect=0):
        self.cells[row][channel] = (note, effect)

    def effect(self, row, channel, effect):
        note, _ = self.cells[row][channel]
        self.cells[row][channel] = (note, effect)

    def instrument(self, row, channel, voice):
        self.cells[row][channel] = (0x80, VOICE_NUMBER[voice])

    def bytes(self):
        return bytes(b for row in self.cells for cell in row for b in cell)


def parse_lead(text):
    tokens = text.split()
    assert len(tokens) == ROWS, f"a lead needs {ROWS} steps, has {len(tokens)}"
    return tokens


def build_pattern(number, section):
    p = Pattern()
    chords = section["chords"].split()
    assert len(chords) == 4
    if number == 0:
        # The song's first row loads every voice (an instrument change fills the cell).
        for channel, voice in [(LEAD, "lead"), (PAD1, "pad"), (PAD2, "pad"), (PAD3, "pad"),
                               (BASS, "bass"), (KICK, "kick"), (SNARE, "snare"), (HAT, "hat")]:
            p.instrument(0, channel, voice)
    p.instrument(0, SECOND, section["second"])

    for bar, chord in enumerate(chords):
        pads, root = CHORDS[chord]
        start = bar * 16
        first = 1 if number == 0 and bar == 0 else start   # row 0 of the song loads voices
        for channel, name in zip((PAD1, PAD2, PAD3), pads):
            p.note(first, channel, note_byte(name))
        for step, kind in enumerate(BASS_RHYTHM):
            if kind == "." or (number == 0 and bar == 0 and step == 0):
                continue
            note = {"R": note_byte(root), "O": transpose(root, 1), "5": note_byte(root) + 7}[kind]
            p.note(start + step, BASS, note)
        if section["second"] == "pluck":
            for step, tone in enumerate(PLUCK_STEPS):
                if start + step == 0:
                    continue
                p.note(start + step, SECOND, transpose(pads[tone], 1))
        kick, snare, hat = DRUMS[section["drums"]]
        for step in range(16):
            row = start + step
            if number == 0 and row == 0:
                continue
            if kick[step] != ".":
                p.note(row, KICK, note_byte(KICK_NOTE))
            if snare[step] != ".":
                p.note(row, SNARE, note_byte(SNARE_NOTE), 0xA1 if snare[step] == "x" else 0xA6)
            if hat[step] != ".":
                p.note(row, HAT, note_byte(HAT_NOTE), 0xA3 if hat[step] == "x" else 0xA8)

    if section["lead"]:
        lead = parse_lead(section["lead"])
        for row, token in enumerate(lead):
            if token == ".":
                continue
            note = PAUSE if token == "-" else note_byte(token)
            p.note(row, LEAD, note)
            if section["second"] == "echo" and 0 < row + ECHO_DELAY_ROWS < ROWS:
                p.note(row + ECHO_DELAY_ROWS, SECOND, note)
    elif number != 0:
        p.note(0, LEAD, PAUSE)

    if number == 0:
        p.effect(1, LEAD, 0xF1)   # a row every two ticks: 136 beats a minute at four rows a beat
    return p


def compose():
    instruments = bytearray(INSTRUMENTS * INSTRUMENT_BYTES)
    for number, voice in enumerate(VOICES.values()):
        instruments[number * INSTRUMENT_BYTES:(number + 1) * INSTRUMENT_BYTES] = instrument_bytes(voice)
    order = bytes(ORDER) + bytes([0xFF] * (ORDER_LENGTH - len(ORDER)))
    patterns = b"".join(build_pattern(n, s).bytes() for n, s in enumerate(SECTIONS))
    module = bytes(instruments) + order + patterns
    assert len(SECTIONS) == PATTERNS and len(module) == MODULE_SIZE, len(module)
    return module


def write_cpp(module, path):
    lines = ["// Generated by tools/compose_tune.py from its score; edit the score, not this file.",
             '#include "data/music_module.h"', "namespace data {",
             "const std::array<uint8_t, MUSIC_MODULE_SIZE> MUSIC_MODULE = {"]
    for i in range(0, len(module), 24):
        lines.append("    " + ", ".join(str(b) for b in module[i:i + 24]) + ",")
    lines += ["};", "}  // namespace data", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: compose_tune.py OUT.hsc|OUT.cpp")
    module = compose()
    if sys.argv[1].endswith(".cpp"):
        write_cpp(module, sys.argv[1])
    else:
        with open(sys.argv[1], "wb") as f:
            f.write(module)


if __name__ == "__main__":
    main()
