#!/usr/bin/env python3
"""Drawings written by an independent DXF library (ezdxf) converted with --full, checked against
that library's own reading of them: where texts stand and what they say, how MTEXT codes read,
where hatch boundaries run, and the colours, line types and line weights of the primitives.

Usage: ezdxf_looks.py QUILLMARK_BINARY
Exit status 77 (reported as skipped) when ezdxf is not installed.
"""
import math
import os
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

SKIP = 77
FAILURES = []

# The editor's capitals: a point is 4/3 element units, capitals this share of the em in the
# family the font text names (its Liberation twin's); 1467/2048 for a font without a weight,
# which the width estimate describes.
UNITS_PER_POINT = 4.0 / 3.0
CAP_EM = {"Arial": 1409 / 2048, "Arial Narrow": 1409 / 2048, "Times New Roman": 1341 / 2048,
          "Courier New": 1349 / 2048}
# The font files the families resolve to on a Linux system with the usual font packages.
LIBERATION = {"Arial": "LiberationSans", "Arial Narrow": "LiberationSansNarrow",
              "Times New Roman": "LiberationSerif", "Courier New": "LiberationMono"}
FONT_FOLDERS = ["/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/liberation2"]


def check(condition, what):
    if not condition:
        FAILURES.append(what)


def convert(binary, doc, folder, name, *options):
    path = os.path.join(folder, name + ".dxf")
    doc.saveas(path)
    run = subprocess.run([binary, path, "--full", "-v", *options], capture_output=True)
    if run.returncode != 0:
        FAILURES.append("%s: exit %d: %s" % (name, run.returncode, run.stderr.decode()))
        return []
    return list(ElementTree.fromstring(run.stdout).find("description"))


def texts(primitives):
    out = []
    for p in primitives:
        if p.tag != "text":
            continue
        font = p.get("font").split(",")
        size = float(font[1])
        cap = CAP_EM.get(font[0], 1467 / 2048) if font[4] != "0" else 1467 / 2048
        out.append({"x": float(p.get("x")), "y": -float(p.get("y")),
                    "rotation": float(p.get("rotation")), "text": p.get("text"),
                    "height": size * UNITS_PER_POINT * cap, "color": p.get("color"),
                    "family": font[0], "points": size, "bold": font[4] == "75",
                    "italic": font[5] == "1"})
    return out


def font_width():
    """The width a text draws in, measured from the font file its family resolves to, or None
    when fontTools or the font files are missing."""
    try:
        from fontTools.ttLib import TTFont
    except ImportError:
        return None
    cache = {}

    def face(t):
        style = {(False, False): "Regular", (True, False): "Bold", (False, True): "Italic",
                 (True, True): "BoldItalic"}[(t["bold"], t["italic"])]
        name = "%s-%s.ttf" % (LIBERATION.get(t["family"], "LiberationSans"), style)
        if name not in cache:
            found = [os.path.join(d, name) for d in FONT_FOLDERS
                     if os.path.exists(os.path.join(d, name))]
            cache[name] = TTFont(found[0]) if found else None
        return cache[name]

    def width(t):
        font = face(t)
        if font is None:
            return None
        cmap, hmtx = font.getBestCmap(), font["hmtx"]
        units = sum(hmtx[cmap.get(ord(c), ".notdef")][0] for c in t["text"])
        return units / font["head"].unitsPerEm * t["points"] * UNITS_PER_POINT
    return width


def polygon_points(p):
    pts, k = [], 1
    while p.get("x%d" % k) is not None:
        pts.append((float(p.get("x%d" % k)), -float(p.get("y%d" % k))))
        k += 1
    return pts


def style_of(p):
    return dict(part.split(":") for part in p.get("style").split(";"))


def direction(degrees):
    return math.cos(math.radians(degrees)), math.sin(math.radians(degrees))


def along_and_across(point, origin, degrees):
    """The point relative to origin in the frame of a baseline at that angle."""
    dx, dy = point[0] - origin[0], point[1] - origin[1]
    ux, uy = direction(degrees)
    return dx * ux + dy * uy, -dx * uy + dy * ux


def same_angle(a, b, tol=1e-6):
    d = (a - b) % 360
    return min(d, 360 - d) < tol


# Single-line texts ------------------------------------------------------------------------

def check_texts(ezdxf, binary, folder):
    from ezdxf.enums import TextEntityAlignment as A
    from ezdxf.tools import fonts
    from ezdxf.tools.text import TextLine, plain_text

    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    value, height, angle, anchor = "Sample 42", 2.5, 30.0, (10.0, 20.0)
    aligns = [A.LEFT, A.CENTER, A.RIGHT, A.BOTTOM_LEFT, A.MIDDLE_CENTER, A.TOP_RIGHT,
              A.BOTTOM_CENTER, A.MIDDLE_RIGHT, A.TOP_LEFT, A.MIDDLE]
    for align in aligns:
        t = msp.add_text(value, dxfattribs={"height": height, "rotation": angle})
        t.set_placement(anchor, align=align)
    ends = ((0.0, 0.0), (24.0, 7.0))
    msp.add_text(value, dxfattribs={"height": height}).set_placement(*ends, align=A.ALIGNED)
    msp.add_text(value, dxfattribs={"height": height}).set_placement(*ends, align=A.FIT)
    squeezed, tight = "24V AC/DC", ((0.0, 30.0), (8.0, 30.0))
    msp.add_text(squeezed, dxfattribs={"height": height}).set_placement(*tight, align=A.FIT)
    coded = "%%c10 %%p0.5 45%%D %%uunder%%u"
    msp.add_text(coded, dxfattribs={"height": 0.1}).set_placement((0, -10))
    msp.add_text("100%%%", dxfattribs={"height": 0.4}).set_placement((0, -20))
    got = texts(convert(binary, doc, folder, "texts"))
    check(len(got) == len(aligns) + 5, "texts: %d primitives" % len(got))
    if len(got) != len(aligns) + 5:
        return

    # ezdxf's vertical placement of each alignment: its baseline, with its own font's
    # descender, so the tolerance takes the difference of the two fonts' descenders.
    font = fonts.MonospaceFont(height, 1.0)
    starts = {}
    for align, t in zip(aligns, got):
        name = align.name
        check(same_angle(-t["rotation"], angle), "%s: rotation %s" % (name, t["rotation"]))
        check(abs(t["height"] - height) < 0.01 * height, "%s: height %s" % (name, t["height"]))
        check(t["text"] == value, "%s: text %r" % (name, t["text"]))
        # ezdxf's baseline for the vertical alignment, in its own font (whose descender is
        # a third of the height); Middle centres capitals and descenders together.
        if align == A.MIDDLE:
            want = -(height - font.measurements.descender_height) / 2
        else:
            valign = {"BOTTOM": 1, "MIDDLE": 2, "TOP": 3}.get(name.split("_")[0], 0)
            base = TextLine(value, font).baseline_vertices(anchor, 0, valign,
                                                           math.radians(angle))[0]
            want = along_and_across((base.x, base.y), anchor, angle)[1]
        along, across = along_and_across((t["x"], t["y"]), anchor, angle)
        check(abs(across - want) < 0.05 * height,
              "%s: baseline %.3f, ezdxf's %.3f" % (name, across, want))
        starts[name] = along
    # Left, centred and right starts of one text at one point: the centred one halfway.
    width = starts["LEFT"] - starts["RIGHT"]
    check(0.3 * height * len(value) < width < 0.8 * height * len(value),
          "estimated width %.3f" % width)
    check(abs(starts["LEFT"]) < 1e-6, "left start %.6f" % starts["LEFT"])
    for name in ("CENTER", "MIDDLE_CENTER", "BOTTOM_CENTER", "MIDDLE"):
        check(abs(starts[name] + width / 2) < 1e-6, "%s start %.6f" % (name, starts[name]))
    for name in ("TOP_RIGHT", "MIDDLE_RIGHT"):
        check(abs(starts[name] + width) < 1e-6, "%s start %.6f" % (name, starts[name]))

    aligned, fitted, pressed, special, percent = got[len(aligns):]
    length = math.dist(*ends)
    slope = math.degrees(math.atan2(ends[1][1] - ends[0][1], ends[1][0] - ends[0][0]))
    for name, t in (("aligned", aligned), ("fit", fitted)):
        check(math.dist((t["x"], t["y"]), ends[0]) < 1e-9, "%s starts at %s" % (name, t))
        check(same_angle(-t["rotation"], slope), "%s rotation %s" % (name, t["rotation"]))
    check(abs(fitted["height"] - height) < 0.01 * height, "fit with room keeps its height")
    # Squeezed between its points, a fit text is set smaller, never taller than given.
    check(math.dist((pressed["x"], pressed["y"]), tight[0]) < 1e-9, "squeezed fit start")
    check(pressed["height"] < height * 1.005, "squeezed fit height %.3f" % pressed["height"])
    # Measured in the font files the families resolve to: right-aligned texts end at their
    # point within 2 % of their height, aligned and fit texts span their points within 5 %.
    width_of = font_width()
    if width_of is not None and width_of(got[0]) is not None:
        for align, t in zip(aligns, got):
            if align.name.endswith("RIGHT"):
                end = starts[align.name] + width_of(t)
                check(abs(end) < 0.02 * height, "%s ends %.3f from its point" % (align.name, end))
        for name, t, span in (("aligned", aligned, length), ("squeezed fit", pressed, 8.0)):
            w = width_of(t)
            check(abs(w - span) < 0.05 * span, "%s spans %.3f of %.3f" % (name, w, span))
    # Aligned: the same text, grown until its estimated width fills the two points.
    check(abs(aligned["height"] / height * width - length) < 0.01 * length,
          "aligned height %.3f" % aligned["height"])
    # The codes as ezdxf reads them, but for the diameter sign, which is U+2300 here.
    check(special["text"] == plain_text(coded).replace("\u00d8", "\u2300"),
          "special codes %r" % special["text"])
    check(abs(special["height"] - 0.1) < 0.001, "height 0.1: %s" % special["height"])
    check(percent["text"] == "100%", "%%%%%% gives %r" % percent["text"])


# Attribute texts -----------------------------------------------------------------------------

def check_attributes(ezdxf, binary, folder):
    doc = ezdxf.new("R2010")
    block = doc.blocks.new("TAGGED")
    block.add_line((0, 0), (4, 0))
    block.add_attdef("REF", (1, 1), dxfattribs={"height": 0.5, "rotation": 10})
    msp = doc.modelspace()
    insert = msp.add_blockref("TAGGED", (50, 20), dxfattribs={"xscale": 2, "yscale": 2,
                                                             "rotation": 90})
    insert.add_auto_attribs({"REF": "K1"})
    got = texts(convert(binary, doc, folder, "attributes"))
    attrib = insert.attribs[0]
    check(len(got) == 1, "attributes: %d texts" % len(got))
    if got:
        t = got[0]
        check(t["text"] == "K1", "attribute value %r" % t["text"])
        check(math.dist((t["x"], t["y"]), tuple(attrib.dxf.insert)[:2]) < 1e-6,
              "attribute at %s, ezdxf %s" % ((t["x"], t["y"]), attrib.dxf.insert))
        check(same_angle(-t["rotation"], attrib.dxf.rotation), "attribute rotation")
        check(abs(t["height"] - attrib.dxf.height) < 0.01 * attrib.dxf.height,
              "attribute height %s" % t["height"])
    check_multi_line_attribute(ezdxf, binary, folder)
    check_dimension_text(ezdxf, binary, folder)


def check_multi_line_attribute(ezdxf, binary, folder):
    """An R2018 multi-line ATTRIB: its lines where ezdxf's MTEXT of it puts them."""
    from ezdxf.entities import MText
    from ezdxf.tools.text import plain_mtext

    doc = ezdxf.new("R2018")
    block = doc.blocks.new("NOTE")
    block.add_line((0, 0), (4, 0))
    insert = doc.modelspace().add_blockref("NOTE", (50, 20))
    attrib = insert.add_attrib("NOTE", "x", (50, 25), dxfattribs={"height": 2.5})
    mtext = MText.new(dxfattribs={"insert": (50, 25), "char_height": 2.5,
                                  "attachment_point": 1})
    mtext.text = r"first line\Psecond line"
    attrib.set_mtext(mtext)
    rows = lines_of(texts(convert(binary, doc, folder, "multi_line_attribute")))
    virtual = attrib.virtual_mtext_entity()
    want = plain_mtext(virtual.text, split=True)
    read = ["".join(t["text"] for t in row) for row in rows]
    check(read == want, "multi-line attribute reads %r, ezdxf %r" % (read, want))
    if len(rows) != 2:
        return
    x, y = tuple(virtual.dxf.insert)[:2]
    height = virtual.dxf.char_height
    first, second = rows[0][0], rows[1][0]
    check(all(abs(row[0]["x"] - x) < 1e-9 for row in rows), "attribute lines start at %s" % x)
    check(abs(first["y"] + height - y) < 1e-9, "first line's capitals hang from %s" % y)
    check(abs(first["y"] - second["y"] - 5 / 3 * height) < 1e-9, "attribute line spacing")
    check(all(abs(row[0]["height"] - height) < 0.01 * height for row in rows),
          "attribute line heights %s" % [row[0]["height"] for row in rows])


def check_dimension_text(ezdxf, binary, folder):
    """A linear dimension's text: the MTEXT ezdxf puts in its picture block, centred there."""
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    dim = msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(30, 0), dimstyle="EZDXF")
    dim.render()
    block = doc.blocks.get(dim.dimension.dxf.geometry)
    mtexts = [e for e in block if e.dxftype() == "MTEXT"]
    check(len(mtexts) == 1, "dimension block: %d MTEXTs" % len(mtexts))
    got = texts(convert(binary, doc, folder, "dimension_text"))
    check(len(got) == 1, "dimension texts: %d" % len(got))
    if len(mtexts) != 1 or len(got) != 1:
        return
    mtext, t = mtexts[0], got[0]
    check(t["text"] == mtext.plain_text(), "dimension text %r, ezdxf %r" % (t["text"],
                                                                            mtext.plain_text()))
    height = mtext.dxf.char_height
    check(abs(t["height"] - height) < 0.01 * height, "dimension text height %s" % t["height"])
    x, y = tuple(mtext.dxf.insert)[:2]
    attachment = mtext.dxf.get("attachment_point", 1)
    # Its capitals' vertical middle, or top, or bottom on the insertion point by the attachment.
    want_y = {0: y - height, 1: y - height / 2, 2: y}[(attachment - 1) // 3]
    check(abs(t["y"] - want_y) < 0.02 * height, "dimension text baseline %s, want %s"
          % (t["y"], want_y))
    check(t["x"] < x if attachment % 3 != 1 else abs(t["x"] - x) < 1e-9,
          "dimension text starts at %s, insertion %s" % (t["x"], x))


# Multi-line texts ----------------------------------------------------------------------------

EVERY_CODE = (r"\fArial|b1|i0;Bold\P\FSimplex;\H2.5;High\P\W0.8;\Q15;\T1.2;Wide\P\A1;\C1;"
              r"\c16711680;Col\P\Lund\l\Oover\o\Kst\k\P\S1/2;\S3#4;\P\pxi-3,l4,r0,qc,t8;Para\P"
              r"a\\b\{c\}{grp}\N%%d%%p%%c")


def group_by_origin(primitives, spacing):
    groups = {}
    for t in primitives:
        groups.setdefault(round(t["x"] / spacing), []).append(t)
    return [groups[k] for k in sorted(groups)]


def lines_of(group):
    """The group's texts joined into lines by their baselines, top first."""
    rows = {}
    for t in group:
        rows.setdefault(round(t["y"], 6), []).append(t)
    return [rows[y] for y in sorted(rows, reverse=True)]


def check_mtext(ezdxf, binary, folder):
    from ezdxf.tools.text import plain_mtext

    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    spacing = 1000
    height = 2.0
    content = r"First line\PSecond {\H2x;big} line"
    for attachment in range(1, 10):
        msp.add_mtext(content, dxfattribs={"insert": (attachment * spacing, 0),
                                           "char_height": height,
                                           "attachment_point": attachment})
    msp.add_mtext(EVERY_CODE, dxfattribs={"insert": (10 * spacing, 0), "char_height": 1})
    msp.add_mtext("one two three four five six",
                  dxfattribs={"insert": (11 * spacing, 0), "char_height": 1, "width": 8})
    msp.add_mtext("turned", dxfattribs={"insert": (12 * spacing, 0), "rotation": 30})
    msp.add_mtext("along", dxfattribs={"insert": (13 * spacing, 0), "text_direction": (0, 1, 0)})
    groups = group_by_origin(texts(convert(binary, doc, folder, "mtext")), spacing)
    check(len(groups) == 13, "mtext: %d groups" % len(groups))
    if len(groups) != 13:
        return

    expected = plain_mtext(content, split=True)
    lefts = {}
    for attachment, group in zip(range(1, 10), groups[:9]):
        rows = lines_of(group)
        read = ["".join(t["text"] for t in sorted(row, key=lambda t: t["x"])) for row in rows]
        check(read == expected, "attachment %d reads %r, ezdxf %r" % (attachment, read, expected))
        if len(rows) != 2:
            continue
        first, last = rows[0][0]["y"], rows[-1][0]["y"]
        big = max(t["height"] for t in rows[-1])
        check(abs(big - 2 * height) < 0.02 * height, "inline height %s" % big)
        check(abs(first - last - 5 / 3 * 2 * height) < 1e-6, "line spacing %s" % (first - last))
        top = first + height
        want = {0: top, 1: (top + last) / 2, 2: last}[(attachment - 1) // 3]
        check(abs(want) < 1e-6, "attachment %d: vertical %s" % (attachment, want))
        lefts[attachment] = [min(t["x"] for t in row) - attachment * spacing for row in rows]
    for row in range(3):
        left, centre, right = (lefts.get(3 * row + c) for c in (1, 2, 3))
        if left and centre and right:
            check(all(abs(x) < 1e-9 for x in left), "left attachment %s" % left)
            for c, r in zip(centre, right):
                check(r < c < 0 and abs(c - r / 2) < 1e-9, "centre %s right %s" % (c, r))

    # Stacked parts stand on their own baselines: 1 over 2, 3 before 4, at 70 %.
    every = groups[9]
    part = {t["text"]: t for t in every if t["text"] in ("1", "2", "3", "4")}
    check(len(part) == 4, "stacked parts %r" % sorted(part))
    if len(part) == 4:
        check(part["1"]["y"] > part["2"]["y"] + part["2"]["height"], "1 over 2")
        check(abs(part["1"]["x"] - part["2"]["x"]) < 1e-9, "1 and 2 centred alike")
        check(part["4"]["x"] > part["3"]["x"] and part["3"]["y"] > part["4"]["y"], "3#4")
        para = [t["height"] for t in every if t["text"] == "P"]  # tracked: letter by letter
        check(bool(para) and all(abs(t["height"] - 0.7 * para[0]) < 0.01 * para[0]
                                 for t in part.values()), "stacked size")
    bold = [t for t in every if t["text"] == "Bold"]
    check(bool(bold) and bold[0]["bold"] and bold[0]["family"] == "Arial", "bold run %r" % bold)
    codes = ["".join(t["text"] for t in sorted(row, key=lambda t: t["x"]))
             for row in lines_of([t for t in every if t["text"] not in part])]
    want = [line.replace("\u00d8", "\u2300") for line in plain_mtext(EVERY_CODE, split=True)
            if line != "1/23#4"]
    check(codes == want, "codes read %r, ezdxf %r" % (codes, want))
    raw = [c for c in ("\\f", "\\F", "\\H", "\\W", "\\Q", "\\T", "\\A", "\\C", "\\c",
                       "\\L", "\\O", "\\K", "\\S", "\\p", "\\P", "\\N", ";")
           if any(c in line for line in codes)]
    check(not raw, "raw codes %s left in %r" % (raw, codes))

    wrapped = ["".join(t["text"] for t in row) for row in lines_of(groups[10])]
    check(len(wrapped) > 1 and " ".join(wrapped).split() == "one two three four five six".split(),
          "wrapped %r" % wrapped)
    check(same_angle(-groups[11][0]["rotation"], 30), "rotation 50: %s" % groups[11][0])
    check(same_angle(-groups[12][0]["rotation"], 90), "direction 11/21: %s" % groups[12][0])


# Hatches -------------------------------------------------------------------------------------

def distance_to_polyline(p, pts, closed=True):
    best = math.inf
    n = len(pts)
    for i in range(n if closed else n - 1):
        a, b = pts[i], pts[(i + 1) % n]
        dx, dy = b[0] - a[0], b[1] - a[1]
        length2 = dx * dx + dy * dy
        t = 0 if length2 == 0 else max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2))
        best = min(best, math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy))
    return best


def area(pts):
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(pts, pts[1:] + pts[:1])) / 2


def check_hatches(ezdxf, binary, folder):
    from ezdxf import path as ezpath

    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    # Drawn before the hatch, in its island: it must stay seen through the hole.
    msp.add_circle((4.5, 4.5), 1, dxfattribs={"color": 2})
    solid = msp.add_hatch(color=1)
    solid.paths.add_polyline_path([(0, 0, 0), (10, 0, 0.6), (10, 10, 0), (0, 10, -0.4)],
                                  is_closed=True, flags=1)
    solid.paths.add_polyline_path([(3, 3), (6, 3), (6, 6), (3, 6)], is_closed=True, flags=16)
    pattern = msp.add_hatch(color=5)
    pattern.set_pattern_fill("ANSI31", color=5, scale=0.5)
    edges = pattern.paths.add_edge_path()
    edges.add_line((20, 0), (30, 0))
    edges.add_arc((30, 5), 5, -90, 90, ccw=True)
    edges.add_ellipse((25, 10), (5, 0), 0.4, 0, 180, ccw=True)
    edges.add_line((20, 10), (20, 0))
    clockwise = msp.add_hatch(color=3)
    cw = clockwise.paths.add_edge_path()
    # A quarter on the right of its centre, written as a clockwise edge.
    cw.add_line((40, 0), (55, 0))
    cw.add_line((55, 0), (55, 5))
    cw.add_arc((50, 5), 5, 0, 90, ccw=False)
    cw.add_line((50, 10), (40, 10))
    cw.add_spline(control_points=[(40, 10), (36, 7), (36, 3), (40, 0)],
                  knot_values=[0, 0, 0, 0, 1, 1, 1, 1], degree=3)
    horizontal = msp.add_hatch(color=256)
    horizontal.set_pattern_fill("LINE", scale=2)
    horizontal.paths.add_polyline_path([(60, 0), (70, 0), (70, 10)], is_closed=True)
    hatches = [solid, clockwise]
    primitives = convert(binary, doc, folder, "hatches")
    polygons = [p for p in primitives if p.tag == "polygon"]
    check(len(polygons) == 2, "hatches: %d polygons" % len(polygons))
    if len(polygons) != 2:
        return

    # Each polygon against ezdxf's flattened paths, both ways: the element's points lie on
    # ezdxf's outlines and ezdxf's points on the element's. The island is a second ring of the
    # first polygon, reached by a bridge from the first ring's start and left back to it.
    tolerance = 0.06
    for k, (polygon, hatch) in enumerate(zip(polygons, hatches)):
        references = [[(v.x, v.y) for v in p.flattening(0.01)] for p in ezpath.from_hatch(hatch)]
        mine = polygon_points(polygon)
        worst = max(min(distance_to_polyline(p, r) for r in references) for p in mine)
        check(worst < tolerance, "hatch %d: a point %.4f off ezdxf's outlines" % (k, worst))
        worst = max(distance_to_polyline(p, mine) for r in references for p in r)
        check(worst < tolerance, "hatch %d: ezdxf's outline %.4f off the element" % (k, worst))
        # Points on the outline in another order would enclose another area.
        if len(references) == 1:
            reference = references[0]
            check(abs(abs(area(mine)) - abs(area(reference))) < 0.01 * abs(area(reference)),
                  "hatch %d: area %.3f, ezdxf's %.3f" % (k, area(mine), area(reference)))
    ring = polygon_points(polygons[0])
    check(even_odd_inside((1, 1), ring) and
          not any(even_odd_inside(p, ring) for p in ((4.5, 4.5), (3.6, 4.5), (4.5, 5.4))),
          "the island is no hole: %s" % ring)
    check(primitives[0].tag == "ellipse" and style_of(primitives[0])["color"] == "yellow",
          "the content of the island: %s" % primitives[0].attrib)

    styles = [style_of(p) for p in polygons]
    check(all(s["line-weight"] == "none" for s in styles), "hatch outlines: %s" % styles)
    check(styles[0]["filling"] == "red", "solid fill %s" % styles[0])
    check(styles[1]["filling"] == "green", "clockwise edges: %s" % styles[1])

    # A pattern draws its own lines, thin, in its colour, as ezdxf's hatching cuts them: the
    # same length within the outline's sampling, each end on one of ezdxf's lines.
    from ezdxf.render import hatching
    lines = [p for p in primitives if p.tag == "line"]
    for hatch, colour in ((pattern, "blue"), (horizontal, "black")):
        mine = [((float(p.get("x1")), -float(p.get("y1"))), (float(p.get("x2")), -float(p.get("y2"))))
                for p in lines if style_of(p)["color"] == colour]
        reference = [((a.x, a.y), (b.x, b.y)) for a, b in hatching.hatch_entity(hatch)]
        length = sum(math.dist(a, b) for a, b in mine)
        expected = sum(math.dist(a, b) for a, b in reference)
        check(abs(length - expected) < 0.02 * expected,
              "%s pattern: lines %.3f long, ezdxf's %.3f" % (hatch.dxf.pattern_name, length, expected))
        worst = max((min(distance_to_polyline(p, r, False) for r in reference)
                     for segment in mine for p in segment), default=math.inf)
        check(worst < tolerance, "%s pattern: an end %.4f off ezdxf's lines" % (hatch.dxf.pattern_name, worst))
        check(all(style_of(p)["line-weight"] == "thin" for p in lines), "pattern pens")


def even_odd_inside(p, pts):
    inside = False
    for a, b in zip(pts, pts[-1:] + pts[:-1]):
        if (a[1] > p[1]) != (b[1] > p[1]) and \
                p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]:
            inside = not inside
    return inside


# Colours, line types, line weights -----------------------------------------------------------

def check_looks(ezdxf, binary, folder):
    doc = ezdxf.new("R2010", setup=True)
    # Millimetres drawn at scale 4: a line weight of w mm is a pen of 4 w element units.
    doc.header["$INSUNITS"] = 4
    doc.layers.add("WIRES", color=3, linetype="DASHDOT", lineweight=50)
    doc.layers.add("BLUE", true_color=0x0000C8, lineweight=-3)
    block = doc.blocks.new("BY")
    block.add_line((0, 0), (1, 0), dxfattribs={"color": 0, "linetype": "BYBLOCK",
                                                "lineweight": -2})
    block.add_line((0, 1), (1, 1), dxfattribs={"layer": "0"})
    msp = doc.modelspace()
    cases = [
        ({"color": 1}, "red", "normal", "thin"),
        ({"color": 7}, "black", "normal", "thin"),
        ({"true_color": 0xFF8000, "color": 5}, "orange", "normal", "thin"),
        ({"layer": "WIRES"}, "green", "dashdotted", "hight"),
        ({"layer": "WIRES", "linetype": "DOT", "lineweight": 100}, "green", "dotted", "eleve"),
        ({"layer": "BLUE", "linetype": "DASHED"}, "HTMLBlueMediumBlue", "dashed", "thin"),
        ({"lineweight": 211}, "black", "normal", "eleve"),
        ({"lineweight": 35}, "black", "normal", "normal"),
        ({"lineweight": 13}, "black", "normal", "thin"),
        # White would vanish on the editor's white page.
        ({"true_color": 0xFFFFFF}, "black", "normal", "thin"),
    ]
    for k, (attribs, *_) in enumerate(cases):
        msp.add_line((0, 10 * k), (5, 10 * k), dxfattribs=attribs)
    msp.add_blockref("BY", (100, 0), dxfattribs={"color": 4, "linetype": "HIDDEN",
                                                 "lineweight": 140, "layer": "WIRES"})
    msp.add_text("coloured", dxfattribs={"true_color": 0x123456}).set_placement((0, -10))
    msp.add_text("by layer", dxfattribs={"layer": "WIRES"}).set_placement((0, -20))
    primitives = convert(binary, doc, folder, "looks", "--scale=4")
    lines = [style_of(p) for p in primitives if p.tag == "line"]
    check(len(lines) == len(cases) + 2, "looks: %d lines" % len(lines))
    if len(lines) != len(cases) + 2:
        return
    for (attribs, color, line_style, weight), style in zip(cases, lines):
        want = {"color": color, "line-style": line_style, "line-weight": weight}
        got = {k: style[k] for k in want}
        check(got == want, "%s: %s, not %s" % (attribs, got, want))
    byblock, layer_zero = lines[len(cases):]
    check((byblock["color"], byblock["line-style"], byblock["line-weight"]) ==
          ("cyan", "dashed", "eleve"), "BYBLOCK: %s" % byblock)
    check((layer_zero["color"], layer_zero["line-style"], layer_zero["line-weight"]) ==
          ("green", "dashdotted", "hight"), "layer 0 in a block: %s" % layer_zero)
    colours = [t["color"] for t in texts(primitives)]
    check(colours == ["#123456", "#00ff00"], "text colours %s" % colours)

    mono = convert(binary, doc, folder, "looks_mono", "--monochrome", "--scale=4")
    styles = [style_of(p) for p in mono if p.tag == "line"]
    check(all(s["color"] == "black" for s in styles), "monochrome colours %s" % styles)
    check([s["line-style"] for s in styles] == [s["line-style"] for s in lines],
          "monochrome keeps line types")
    check([t["color"] for t in texts(mono)] == ["#000000"] * 2, "monochrome texts")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    try:
        import ezdxf
    except ImportError:
        print("skipped: ezdxf is not installed")
        return SKIP
    binary = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        for part in (check_texts, check_attributes, check_mtext, check_hatches, check_looks):
            part(ezdxf, binary, folder)
    for failure in FAILURES:
        print("FAIL:", failure)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
