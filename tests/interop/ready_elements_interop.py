#!/usr/bin/env python3
"""Elements ready to place, checked against an independent DXF library (ezdxf): drawings it
writes are converted with --fit, --terminals and --scale, and the element's frame, terminals
and scaled primitives are compared with the library's own reading of the drawing: its bounding
box of the entities, its POINT locations and angles, and its own scaling of every entity.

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


def check_frame_and_terminals(ezdxf, binary, doc, path):
    faults = []
    msp = doc.modelspace()
    points = [e for e in msp if e.dxftype() == "POINT"]
    shapes = [e for e in msp if e.dxftype() != "POINT"]
    (x0, y0), (x1, y1) = element_box(ezdxf, shapes)
    for e in points:
        x0, x1 = min(x0, e.dxf.location.x), max(x1, e.dxf.location.x)
        y0, y1 = min(y0, -e.dxf.location.y), max(y1, -e.dxf.location.y)
    left, top = math.floor(min(x0, 0) / 10) * 10, math.floor(min(y0, 0) / 10) * 10
    right, bottom = math.ceil(max(x1, 0) / 10) * 10, math.ceil(max(y1, 0) / 10) * 10
    expected = {"width": right - left, "height": bottom - top,
                "hotspot_x": -left, "hotspot_y": -top}
    root = run(binary, path, "--fit", "--terminals=" + LAYER)
    for name, value in expected.items():
        if root.get(name) != str(value):
            faults.append("%s: %s, the library's box gives %d" % (name, root.get(name), value))

    terminals = [node for node in root.find("description") if node.tag == "terminal"]
    if len(terminals) != len(points):
        return faults + ["%d terminals for %d POINTs" % (len(terminals), len(points))]
    box = ((x0, y0), (x1, y1))
    for node, e in zip(terminals, points):
        x, y = e.dxf.location.x, -e.dxf.location.y
        if e.dxf.hasattr("angle"):
            side = side_of_angle(e.dxf.angle)
        else:
            side = nearest_side(box, x, y)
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
