#!/usr/bin/python3
"""Writes src/entity_writer/text_face_tables.cpp: advance widths and vertical metrics of the
faces the element's texts name, read from the Liberation font files.

    apt-get install -y fonts-liberation fonts-liberation2 python3-fonttools
    /usr/bin/python3 tools/gen_text_metrics.py > src/entity_writer/text_face_tables.cpp

The Liberation faces are metric-compatible with Arial, Arial Narrow, Times New Roman and
Courier New: the advances written here are the ones the editor lays out with whichever of the
twins its system gives for those families. fonts-liberation2 has no narrow face, so the narrow
one comes from fonts-liberation (1.x); the others from 2.x where it is installed.

    /usr/bin/python3 tools/gen_text_metrics.py --check

compares the tables with the other installed twins (Liberation 1.x, Nimbus Sans and Nimbus Sans
Narrow from fonts-urw-base35) and prints widths of sample texts that the unit tests hold.
"""

import os
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

LIBERATION_DIRS = ["/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation"]
URW_DIR = "/usr/share/fonts/opentype/urw-base35"

# The designs in the order of the C++ enum, each with its four styles (regular, bold, italic,
# bold italic) in that order.
DESIGNS = [
    ("Sans", "LiberationSans"),
    ("SansNarrow", "LiberationSansNarrow"),
    ("Serif", "LiberationSerif"),
    ("Mono", "LiberationMono"),
]
STYLES = ["Regular", "Bold", "Italic", "BoldItalic"]

# The twins checked by --check: Liberation file stem -> other font file.
TWINS = {
    "LiberationSans-Regular": URW_DIR + "/NimbusSans-Regular.otf",
    "LiberationSans-Bold": URW_DIR + "/NimbusSans-Bold.otf",
    "LiberationSans-Italic": URW_DIR + "/NimbusSans-Italic.otf",
    "LiberationSans-BoldItalic": URW_DIR + "/NimbusSans-BoldItalic.otf",
    "LiberationSansNarrow-Regular": URW_DIR + "/NimbusSansNarrow-Regular.otf",
    "LiberationSansNarrow-Bold": URW_DIR + "/NimbusSansNarrow-Bold.otf",
}


def code_points():
    """The characters drawings use: ASCII and Latin-1 first (looked up by index), then the rest
    in ascending order (looked up by search)."""
    direct = list(range(32, 127)) + list(range(160, 256))
    extra = set(range(0x100, 0x180))  # Latin Extended-A: central and eastern European names
    extra |= {0x192, 0x2C6, 0x2C7, 0x2D8, 0x2D9, 0x2DA, 0x2DB, 0x2DC, 0x2DD}
    extra |= set(range(0x391, 0x3AA)) - {0x3A2}  # Greek capitals
    extra |= set(range(0x3B1, 0x3CA))  # Greek small letters
    extra |= {0x401, 0x451} | set(range(0x410, 0x450))  # Russian
    extra |= {
        0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021,
        0x2022, 0x2026, 0x2030, 0x2032, 0x2033, 0x2039, 0x203A, 0x2070, 0x2074, 0x2075,
        0x2076, 0x2077, 0x2078, 0x2079, 0x2080, 0x2081, 0x2082, 0x2083, 0x2084, 0x2085,
        0x2086, 0x2087, 0x2088, 0x2089, 0x20AC, 0x2116, 0x2122, 0x2126, 0x2190, 0x2191,
        0x2192, 0x2193, 0x2194, 0x2195, 0x2202, 0x2205, 0x2206, 0x2211, 0x2212, 0x2219,
        0x221A, 0x221E, 0x2220, 0x2229, 0x222B, 0x2248, 0x2260, 0x2261, 0x2264, 0x2265,
        0x2300, 0x2393, 0x23DA, 0x25A1, 0x25CB, 0x25CF,
    }
    return direct, sorted(extra)


def font_path(stem):
    for folder in LIBERATION_DIRS:
        path = os.path.join(folder, stem + ".ttf")
        if os.path.exists(path):
            return path
    sys.exit(f"{stem}.ttf not found in {', '.join(LIBERATION_DIRS)}: "
             "apt-get install fonts-liberation fonts-liberation2")


def glyph_top(font, char):
    glyphs = font.getGlyphSet()
    pen = BoundsPen(glyphs)
    glyphs[font.getBestCmap()[ord(char)]].draw(pen)
    return pen.bounds[3]


class Face:
    def __init__(self, path):
        self.path = path
        self.font = TTFont(path)
        self.cmap = self.font.getBestCmap()
        self.hmtx = self.font["hmtx"]
        os2 = self.font["OS/2"]
        hhea = self.font["hhea"]
        self.units_per_em = self.font["head"].unitsPerEm
        # OS/2 before version 2 (Liberation Sans Narrow 1.x) has no capital or x-height: the
        # tops of H and x are what that field holds in the later files.
        self.cap_height = os2.sCapHeight if os2.version >= 2 else glyph_top(self.font, "H")
        self.x_height = os2.sxHeight if os2.version >= 2 else glyph_top(self.font, "x")
        self.ascender = os2.sTypoAscender
        self.descender = os2.sTypoDescender
        self.line_ascender = hhea.ascent
        self.line_descender = hhea.descent
        self.line_gap = hhea.lineGap
        self.version = self.font["name"].getDebugName(5) or "?"

    def advance(self, cp):
        glyph = self.cmap.get(cp)
        return self.hmtx[glyph][0] if glyph is not None else None

    def em(self, text):
        """Advance of a text in em, missing characters at the digit's width."""
        fallback = self.advance(ord("0"))
        return sum(self.advance(ord(c)) or fallback for c in text) / self.units_per_em


def faces():
    return [[Face(font_path(f"{stem}-{style}")) for style in STYLES] for _, stem in DESIGNS]


def emit():
    direct, extra = code_points()
    all_faces = faces()
    out = []
    w = out.append
    w("// Generated by tools/gen_text_metrics.py from the font files named below; do not edit.")
    w("// Advances and heights in font units; an advance of 0 marks a character the face lacks.")
    w("// cap and x-height from OS/2 (the tops of H and x where OS/2 has none), ascender and")
    w("// descender from OS/2 sTypo*, line ascender, descender and gap from hhea.")
    w("")
    w('#include "entity_writer/text_face_tables.h"')
    w("")
    w("namespace qm::text_face_tables {")
    w("")
    w("// clang-format off")
    w("const std::uint32_t EXTRA_CODE_POINTS[] = {")
    for i in range(0, len(extra), 10):
        w("    " + " ".join(f"0x{cp:04X}," for cp in extra[i:i + 10]))
    w("};")
    w("const std::size_t EXTRA_COUNT = sizeof EXTRA_CODE_POINTS / sizeof EXTRA_CODE_POINTS[0];")
    w("")
    names = []
    for (design, _), styles in zip(DESIGNS, all_faces):
        for style, face in zip(STYLES, styles):
            name = f"{design.upper()}_{style.upper()}"
            names.append((name, face))
            w(f"// {os.path.basename(face.path)}, {face.version}")
            w(f"constexpr std::uint16_t {name}[DIRECT_COUNT + {len(extra)}] = {{")
            values = [face.advance(cp) or 0 for cp in direct + extra]
            for i in range(0, len(values), 12):
                w("    " + " ".join(f"{v}," for v in values[i:i + 12]))
            w("};")
            w("")
    w("const FaceTable FACES[FACE_COUNT] = {")
    for name, face in names:
        w(f"    {{{name}, {face.units_per_em}, {face.advance(ord('0'))}, {face.cap_height}, "
          f"{face.x_height}, {face.ascender}, {face.descender}, {face.line_ascender}, "
          f"{face.line_descender}, {face.line_gap}}},")
    w("};")
    w("// clang-format on")
    w("")
    w("} // namespace qm::text_face_tables")
    assert len(direct) == 191
    print("\n".join(out))
    print(f"extra code points: {len(extra)}", file=sys.stderr)


def check():
    direct, extra = code_points()
    all_faces = faces()
    wanted = direct + extra
    for styles in all_faces:
        for face in styles:
            stem = os.path.splitext(os.path.basename(face.path))[0]
            missing = [cp for cp in wanted if face.advance(cp) is None]
            print(f"{stem}: upem {face.units_per_em}, cap {face.cap_height}, "
                  f"{len(missing)} lacking: {' '.join(f'{cp:04X}' for cp in missing)}")
            others = []
            old = os.path.join(LIBERATION_DIRS[1], stem + ".ttf")
            if old != face.path and os.path.exists(old):
                others.append(old)
            if stem in TWINS and os.path.exists(TWINS[stem]):
                others.append(TWINS[stem])
            for other_path in others:
                other = Face(other_path)
                differ = []
                for cp in wanted:
                    a, b = face.advance(cp), other.advance(cp)
                    if a is None or b is None:
                        continue
                    delta = a / face.units_per_em - b / other.units_per_em
                    if abs(delta) > 0.0015:
                        differ.append(f"{chr(cp)}{delta:+.3f}")
                print(f"    against {os.path.basename(other_path)} ({other.version}): "
                      f"{len(differ)} differ by more than 0.0015 em {' '.join(differ[:40])}")
    sans, narrow = all_faces[0][0], all_faces[1][0]
    print("sample texts, width in em and at cap height 2.5:")
    samples = ["3~ 400 V", "24 V=", "13", "Ø 12 ±0,1 mm", "Ω µF", "Łódź €5 αβγ Жж", "⌀12"]
    for face in [sans, all_faces[0][1], all_faces[0][3], narrow, all_faces[2][0],
                 all_faces[3][0]]:
        for text in samples:
            em = face.em(text)
            at = em * 2.5 * face.units_per_em / face.cap_height
            print(f"    {os.path.basename(face.path)} {text!r}: {em:.6f} em, {at:.6f}")
    print(f"narrow / regular over ASCII letters and digits: "
          f"{narrow.em(ALNUM) / sans.em(ALNUM):.4f}")


ALNUM = "".join(chr(c) for c in range(32, 127) if chr(c).isalnum())

if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        check()
    elif sys.argv[1:]:
        sys.exit(__doc__)
    else:
        emit()
