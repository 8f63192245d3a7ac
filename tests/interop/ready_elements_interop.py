#!/usr/bin/env python3
"""Elements ready to place, checked against an independent DXF library (ezdxf): drawings it
writes are converted with --fit, --terminals and --scale, and the element's frame, terminals
and scaled primitives are compared with the library's own reading of the drawing: its bounding
box of the entities (with the editor's rule for the frame), its POINT locations and angles, and its own scaling of every entity.

Usage: ready_elements_interop.py QUILLMARK_BINARY
Exit status 77 (reported as skipped) when ezdxf is not installed.
"""
import math
import os
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

SKIP = 77
LAYER = "Pins"
# Lengths the writers may round differently from the library's arithmetic.
TOLERANCE = 1e-9


def build(ezdxf):
    """A symbol with its pins: shapes the default run draws as the library reads them, and
    POINTs on the pin layer with and without an angle."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((-23.5, 4.2), (31.7, -8.3))
    msp.add_circle((12.4, 6.1), 7.3)
    # The left half of a circle that would reach past x = 40; its sweep stays within.
    msp.add_arc((40.0, 0.5), 14.1, 100, 260)
    msp.add_arc((-4.6, -2.2), 14.1, 200, 340)
    msp.add_ellipse((3.3, 14.6), major_axis=(8.2, 0), ratio=0.4)
    msp.add_lwpolyline([(-11.1, 12.3), (-2.4, 27.7), (5.6, 12.3)])
    msp.add_solid([(20.2, 15.5), (26.4, 15.5), (20.2, 21.3), (26.4, 21.3)])
    pins = [((-23.5, 4.2), None), ((31.7, -8.3), None), ((-2.4, 27.7), None),
            ((12.4, -1.2), 270.0), ((26.4, 18.4), 10.0), ((3.3, 14.6), 135.0)]
    for (x, y), angle in pins:
        attribs = {"layer": LAYER.upper() if angle is None else LAYER.lower()}
        if angle is not None:
            attribs["angle"] = angle
        msp.add_point((x, y), dxfattribs=attribs)
    return doc


def run(binary, path, *options):
    result = subprocess.run([binary, os.path.basename(path), *options, "-v"],
                            cwd=os.path.dirname(path), capture_output=True)
    if result.returncode != 0:
        raise RuntimeError("exit status %d: %s" % (result.returncode,
                                                    result.stderr.decode(errors="replace")))
    return ElementTree.fromstring(result.stdout)


def side_of_angle(degrees):
    return "enws"[int(math.floor((degrees % 360) / 90 + 0.5)) % 4]


def nearest_side(box, x, y):
    """The side of the element box (y down) nearest to the point; ties across the longer side."""
    (x0, y0), (x1, y1) = box
    north, south, west, east = abs(y - y0), abs(y1 - y), abs(x - x0), abs(x1 - x)
    vertical = "s" if south < north else "n"
    horizontal = "w" if west < east else "e"
    if min(north, south) != min(west, east):
        return vertical if min(north, south) < min(west, east) else horizontal
    return vertical if y1 - y0 > x1 - x0 else horizontal


def element_box(ezdxf, entities):
    """The library's bounding box of the entities, in element coordinates (y down)."""
    from ezdxf import bbox
    ext = bbox.extents(entities, fast=False)
    return (ext.extmin.x, -ext.extmax.y), (ext.extmax.x, -ext.extmin.y)


def editor_span(low, high):
    """One axis of the frame the editor saves: whole units, 2 of margin, a multiple of 10,
    the rest shared out with the odd unit after; (size, hotspot)."""
    first, last = math.floor(low), math.ceil(high)
    size = -(-(last - first + 4) // 10) * 10
    return size, -first + (size - (last - first)) // 2


def terminal_box(x, y, side):
    """The square and the leg the editor counts for a terminal, in element coordinates."""
    xs, ys = [x - 2, x + 4], [y - 2, y + 4]
    leg = {"n": (0, 7), "s": (0, -7), "e": (-7, 0), "w": (7, 0)}[side]
    xs.append(x + leg[0])
    ys.append(y + leg[1])
    return min(xs), min(ys), max(xs), max(ys)


def check_frame_and_terminals(ezdxf, binary, doc, path):
    faults = []
    msp = doc.modelspace()
    points = [e for e in msp if e.dxftype() == "POINT"]
    shapes = [e for e in msp if e.dxftype() != "POINT"]
    (sx0, sy0), (sx1, sy1) = element_box(ezdxf, shapes)
    (x0, y0), (x1, y1) = (sx0, sy0), (sx1, sy1)
    for e in points:
        x0, x1 = min(x0, e.dxf.location.x), max(x1, e.dxf.location.x)
        y0, y1 = min(y0, -e.dxf.location.y), max(y1, -e.dxf.location.y)
    sides = []
    for e in points:
        x, y = e.dxf.location.x, -e.dxf.location.y
        if e.dxf.hasattr("angle"):
            sides.append(side_of_angle(e.dxf.angle))
        else:
            sides.append(nearest_side(((x0, y0), (x1, y1)), x, y))
    # The shapes' strokes reach at most half a thin pen past the library's box, and, across a
    # slanted line, less: either frame will do.
    expected = {name: set() for name in ("width", "height", "hotspot_x", "hotspot_y")}
    for pen in (0, 0.5):
        fx0, fy0, fx1, fy1 = sx0 - pen, sy0 - pen, sx1 + pen, sy1 + pen
        for e, side in zip(points, sides):
            tx0, ty0, tx1, ty1 = terminal_box(e.dxf.location.x, -e.dxf.location.y, side)
            fx0, fy0, fx1, fy1 = min(fx0, tx0), min(fy0, ty0), max(fx1, tx1), max(fy1, ty1)
        width, hotspot_x = editor_span(fx0, fx1)
        height, hotspot_y = editor_span(fy0, fy1)
        for name, value in (("width", width), ("height", height), ("hotspot_x", hotspot_x),
                            ("hotspot_y", hotspot_y)):
            expected[name].add(str(value))
    root = run(binary, path, "--fit", "--terminals=" + LAYER)
    for name, values in expected.items():
        if root.get(name) not in values:
            faults.append("%s: %s, the library's box gives %s" % (name, root.get(name),
                                                                  " or ".join(sorted(values))))

    terminals = [node for node in root.find("description") if node.tag == "terminal"]
    if len(terminals) != len(points):
        return faults + ["%d terminals for %d POINTs" % (len(terminals), len(points))]
    for node, e, side in zip(terminals, points, sides):
        x, y = e.dxf.location.x, -e.dxf.location.y
        got = (float(node.get("x")), float(node.get("y")), node.get("orientation"))
        if abs(got[0] - x) > TOLERANCE or abs(got[1] - y) > TOLERANCE or got[2] != side:
            faults.append("terminal %s, the POINT gives (%g, %g, %s)" % (got, x, y, side))
    return faults


def numbers_match(a, b, tolerance):
    try:
        return abs(float(a) - float(b)) <= tolerance * (1 + abs(float(b)))
    except ValueError:
        return a == b


def check_scale(ezdxf, binary, doc, path, factor, scratch):
    """The element of the drawing scaled by the run and that of the drawing the library scaled
    must be the same, number for number."""
    from ezdxf.math import Matrix44
    scaled = ezdxf.new("R2010")
    for e in doc.modelspace():
        if e.dxftype() == "POINT":
            continue
        copy = e.copy()
        copy.transform(Matrix44.scale(factor, factor, factor))
        if copy.dxftype() == "ARC":
            # The plain run writes a negative start without its sign, as it always has: the
            # library's own angles are brought within a turn first.
            copy.dxf.start_angle %= 360
            copy.dxf.end_angle %= 360
        scaled.modelspace().add_entity(copy)
    scaled.modelspace().add_text("K1", dxfattribs={"insert": (4 * factor, 2 * factor),
                                                   "height": 2.5 * factor})
    doc.modelspace().add_text("K1", dxfattribs={"insert": (4, 2), "height": 2.5})
    scaled_path = os.path.join(scratch, "scaled.dxf")
    scaled.saveas(scaled_path)
    doc.saveas(path)
    ours = list(run(binary, path, "--scale=%r" % factor).find("description"))
    theirs = list(run(binary, scaled_path).find("description"))
    ours = [node for node in ours if node.tag != "terminal"]
    faults = []
    if len(ours) != len(theirs):
        return ["%d primitives scaled, %d from the scaled drawing" % (len(ours), len(theirs))]
    for mine, reference in zip(ours, theirs):
        if mine.tag != reference.tag or set(mine.attrib) != set(reference.attrib):
            faults.append("%s %s, the scaled drawing gives %s %s" % (
                mine.tag, sorted(mine.attrib), reference.tag, sorted(reference.attrib)))
            continue
        for name, value in reference.attrib.items():
            if not numbers_match(mine.get(name), value, TOLERANCE):
                faults.append("%s %s=%s, the scaled drawing gives %s" % (
                    mine.tag, name, mine.get(name), value))
    return faults


def main():
    binary = os.path.abspath(sys.argv[1])
    try:
        import ezdxf
    except ImportError:
        print("skipped: python3-ezdxf is not installed")
        return SKIP
    checks = 0
    failures = 0
    with tempfile.TemporaryDirectory(prefix="qm-ready-") as scratch:
        doc = build(ezdxf)
        path = os.path.join(scratch, "symbol.dxf")
        doc.saveas(path)
        results = [("frame and terminals", check_frame_and_terminals(ezdxf, binary, doc, path))]
        for factor in (4.0, 0.25):
            results.append(("scale %g" % factor,
                            check_scale(ezdxf, binary, build(ezdxf), path, factor, scratch)))
        for label, faults in results:
            checks += 1
            failures += bool(faults)
            print("%s (ezdxf %s): %s" % (label, ezdxf.__version__, "FAILED" if faults else "ok"))
            for fault in faults:
                print("    " + fault)
    print("%d passed, %d failed" % (checks - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
