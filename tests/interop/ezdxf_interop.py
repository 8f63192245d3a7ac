#!/usr/bin/env python3
"""Converts drawings written by an independent DXF library (ezdxf) in every release it writes,
as text and as binary DXF, and checks that each converts with the counts and the primitive values
that were written.

Usage: ezdxf_interop.py QUILLMARK_BINARY SOURCE_DIR {text|binary}
Exit status 77 (reported as skipped) when ezdxf is not installed.
"""
import math
import os
import re
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

SKIP = 77

RELEASES = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]
R12_TYPES = {"LINE", "CIRCLE", "ARC", "TEXT", "SOLID", "POLYLINE", "INSERT", "POINT"}

# Report label of each converted type.
LABELS = {
    "CIRCLE": "Circles",
    "LINE": "Lines",
    "ARC": "Arcs",
    "SPLINE": "Splines",
    "TEXT": "Texts",
    "ELLIPSE": "Ellipses",
    "POLYLINE": "Polylines",
    "LWPOLYLINE": "LwPolylines",
    "SOLID": "Solids",
}

# What the drawing holds, per type, in model space. HATCH is not a type the reader knows, so
# it is counted nowhere; the block's own LINE and ATTDEF are never drawing entities; the
# ATTRIBs fold into their INSERT.
EXPECTED = {
    "LINE": 2,
    "CIRCLE": 1,
    "ARC": 1,
    "ELLIPSE": 1,
    "TEXT": 3,
    "SOLID": 1,
    "LWPOLYLINE": 1,
    "POLYLINE": 2,
    "SPLINE": 1,
    "INSERT": 2,
    "MTEXT": 1,
    "POINT": 1,
    "HATCH": 1,
}
NOT_COUNTED = {"HATCH"}

TRUE_COLOUR = 0x12AB34
# The first release whose files carry an entity's true colour (group 420).
TRUE_COLOUR_VERSION = "AC1018"


def points(pairs):
    """The attributes of a polygon through the points, y flipped."""
    attributes = {}
    for k, (x, y) in enumerate(pairs, 1):
        attributes["x%d" % k] = x
        attributes["y%d" % k] = -float(y)
    return attributes


def build(ezdxf, release):
    """The drawing, and the primitives its converted entities must give, in drawing order:
    (element name, {attribute: number or text}, number of polygon points or None)."""
    doc = ezdxf.new(release)
    block = doc.blocks.new("PART")
    block.add_line((0, 0), (1, 0))
    block.add_attdef("TAG", (0, 1), dxfattribs={"height": 0.5})
    block.add_attdef("NOTE", (0, 2), dxfattribs={"height": 0.5})
    msp = doc.modelspace()
    r12 = release == "R12"
    coloured = doc.dxfversion >= TRUE_COLOUR_VERSION
    shown = []

    msp.add_line((0, 0), (10, 5))
    shown.append(("line", {"x1": 0, "y1": -0.0, "x2": 10, "y2": -5}, None))
    msp.add_line((-1.5, 2.25), (3, -4), dxfattribs={"thickness": 0.5})
    shown.append(("line", {"x1": -1.5, "y1": -2.25, "x2": 3, "y2": 4}, None))
    msp.add_circle((5, 6), 2)
    shown.append(("ellipse", {"x": 3, "y": -8, "height": 4, "width": 4}, None))
    msp.add_arc((1, 1), 3, 10, 350)
    shown.append(("arc", {"x": -2, "y": -4, "width": 6, "height": 6, "start": 10, "angle": 340},
                  None))
    msp.add_text("Plain", dxfattribs={"height": 2.5, "insert": (1, 2)})
    shown.append(("text", {"x": 1, "y": -2, "rotation": 0, "color": "#000000", "text": "Plain",
                           "font": "Arial Narrow,3,-1,5,0,0,0,0,0,0,normal"}, None))
    # Outside code page 1252: written as \U+ escapes before release 2007, as UTF-8 after.
    msp.add_text("Größe Ω ✓", dxfattribs={"height": 1, "rotation": 30, "insert": (4, 4)})
    shown.append(("text", {"x": 4, "y": -4, "rotation": -150, "color": "#000000",
                           "text": "Größe Ω ✓"}, None))
    # Markup characters reach the document escaped; a true colour where the release has one.
    attributes = {"height": 1, "insert": (-2, 0)}
    if coloured:
        attributes["true_color"] = TRUE_COLOUR
    msp.add_text("a<b & \"c\" >", dxfattribs=attributes)
    shown.append(("text", {"x": -2, "y": -0.0, "rotation": 0, "text": "a<b & \"c\" >",
                           "color": "#%06x" % TRUE_COLOUR if coloured else "#000000"}, None))
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
    shown.append(("polygon", dict(points([(0, 0), (1, 0), (0, 1), (1, 1)]), closed="true"), 4))
    open_path = [(0, 0), (5, 5), (9, 0)]
    msp.add_polyline2d(open_path)
    shown.append(("polygon", dict(points(open_path), closed="false"), 3))
    # The closed flag is passed over: the polygon stays open, with no point added.
    square = [(0, 0), (2, 0), (2, 2), (0, 2)]
    msp.add_polyline2d(square, close=True)
    shown.append(("polygon", dict(points(square), closed="false"), 4))
    for x in (10, 20):
        insert = msp.add_blockref("PART", (x, 0))
        insert.add_auto_attribs({"TAG": "value %d" % x, "NOTE": "n"})
    msp.add_point((7, 8))
    if not r12:
        msp.add_ellipse((0, 0), major_axis=(4, 0), ratio=0.5)
        shown.append(("ellipse", {"x": -4, "y": -2, "height": 4, "width": 8}, None))
        lw_path = [(0, 0), (2, 0), (2, 2)]
        msp.add_lwpolyline(lw_path)
        shown.append(("polygon", dict(points(lw_path), closed="false"), 3))
        # A clamped knot vector over 0 to 1: 100 samples from the first control point, the
        # last one step short of the end.
        spline = msp.add_open_spline([(0, 0), (1, 2), (3, 2), (4, 0)], degree=3)
        knots = list(spline.knots)
        assert knots[0] == 0 and knots[-1] == 1, knots
        shown.append(("polygon", {"x1": 0, "y1": -0.0, "closed": "false"}, 100))
        msp.add_mtext("two\\Plines")
        hatch = msp.add_hatch(color=2)
        hatch.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)], is_closed=True)
    return doc, shown


def expected_for(release):
    if release == "R12":
        return {t: n for t, n in EXPECTED.items() if t in R12_TYPES}
    return dict(EXPECTED)


def parse_report(text):
    counts = {}
    for label, value in re.findall(r"^([A-Za-z ]+): (\d+)$", text, re.M):
        counts[label] = int(value)
    return counts


def same_number(text, want):
    """Whether an attribute's text is the number expected, the sign of a zero included."""
    try:
        got = float(text)
    except ValueError:
        return False
    if want == 0:
        return got == 0 and math.copysign(1, got) == math.copysign(1, want)
    return math.isclose(got, want, rel_tol=1e-12, abs_tol=1e-12)


def check_primitive(index, node, name, attributes, point_count):
    where = "primitive %d (%s)" % (index + 1, name)
    if node.tag != name:
        return ["%s: <%s> found" % (where, node.tag)]
    faults = []
    for attribute, want in attributes.items():
        got = node.get(attribute)
        if got is None:
            faults.append("%s: no %s" % (where, attribute))
        elif isinstance(want, str):
            if got != want:
                faults.append("%s: %s=%r, %r written" % (where, attribute, got, want))
        elif not same_number(got, want):
            faults.append("%s: %s=%r, %r written" % (where, attribute, got, want))
    if point_count is not None:
        found = sum(1 for key in node.keys() if re.fullmatch(r"x\d+", key))
        if found != point_count:
            faults.append("%s: %d points, %d expected" % (where, found, point_count))
    return faults


def check(binary, path, expected, shown):
    """The faults found converting one file, as a list of texts."""
    faults = []
    run = subprocess.run([binary, os.path.basename(path)], cwd=os.path.dirname(path),
                         capture_output=True, text=True, errors="replace")
    if run.returncode != 0:
        return ["exit status %d: %s" % (run.returncode, run.stderr.strip())]
    counts = parse_report(run.stdout)
    unsupported_expected = 0
    for dxf_type, n in expected.items():
        if dxf_type in NOT_COUNTED:
            continue
        label = LABELS.get(dxf_type)
        if label is None:
            unsupported_expected += n
        elif counts.get(label) != n:
            faults.append("%s: %s counted, %d written" % (label, counts.get(label), n))
    got = counts.get("Currently Unsupported")
    if got != unsupported_expected:
        faults.append("Currently Unsupported: %s counted, %d expected" % (got, unsupported_expected))

    shown_run = subprocess.run([binary, os.path.basename(path), "-v"], cwd=os.path.dirname(path),
                               capture_output=True)
    if shown_run.returncode != 0:
        faults.append("-v: exit status %d: %s" % (shown_run.returncode,
                                                   shown_run.stderr.decode(errors="replace")))
        return faults
    try:
        root = ElementTree.fromstring(shown_run.stdout)
    except ElementTree.ParseError as error:
        return faults + ["-v: not a well-formed document: %s" % error]
    description = root.find("description")
    if description is None:
        return faults + ["-v: no description"]
    primitives = list(description)
    if len(primitives) != len(shown):
        faults.append("%d primitives in the document, %d written" % (len(primitives), len(shown)))
    for index, (node, (name, attributes, point_count)) in enumerate(zip(primitives, shown)):
        faults += check_primitive(index, node, name, attributes, point_count)
    return faults


def releases_of(ezdxf):
    """Every release the installed library writes; the known list where it does not say."""
    try:
        from ezdxf.lldxf import const
        found = [const.acad_release[v] for v in const.versions_supported_by_new]
    except (ImportError, AttributeError, KeyError):
        return RELEASES
    return found or RELEASES


def main():
    binary, form = os.path.abspath(sys.argv[1]), sys.argv[3]
    try:
        import ezdxf
    except ImportError:
        print("skipped: python3-ezdxf is not installed")
        return SKIP

    releases = releases_of(ezdxf)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="qm-ezdxf-") as scratch:
        for release in releases:
            doc, shown = build(ezdxf, release)
            path = os.path.join(scratch, "%s_%s.dxf" % (release, form))
            doc.saveas(path, fmt="bin" if form == "binary" else "asc")
            faults = check(binary, path, expected_for(release), shown)
            status = "ok" if not faults else "FAILED"
            print("%s %s (ezdxf %s): %s" % (release, form, ezdxf.__version__, status))
            for fault in faults:
                print("    " + fault)
            failures += bool(faults)
    print("%d passed, %d failed" % (len(releases) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
