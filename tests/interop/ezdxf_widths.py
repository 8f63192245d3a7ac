#!/usr/bin/env python3
"""Draws polylines with widths with an independent DXF library (ezdxf), converts each drawing
with --full, and checks that the element's filled polygons cover what the library's own trace
of the polyline covers: on a fine grid over the drawing, the points inside one and not the
other (apart from a thin rim along the library's edges) must be few.

Usage: ezdxf_widths.py QUILLMARK_BINARY
Exit status 77 (reported as skipped) when ezdxf is not installed.
"""
import math
import os
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

SKIP = 77
GRID = 300          # points along the longer side of the drawing's box
MAX_DIFFERENT = 0.02  # of the points the library covers


def inside(point, polygon):
    """Even-odd rule, as the editor fills a polygon."""
    x, y = point
    hit = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def near_edge(point, polygons, rim):
    for polygon in polygons:
        for a, b in zip(polygon, polygon[1:] + polygon[:1]):
            dx, dy = b[0] - a[0], b[1] - a[1]
            length = dx * dx + dy * dy
            t = 0 if length == 0 else max(0, min(1, ((point[0] - a[0]) * dx +
                                                     (point[1] - a[1]) * dy) / length))
            if math.dist(point, (a[0] + t * dx, a[1] + t * dy)) < rim:
                return True
    return False


def element_fills(xml):
    fills = []
    for node in ElementTree.fromstring(xml).find("description"):
        if node.tag != "polygon" or "filling:none" in node.get("style", ""):
            continue
        pts, k = [], 1
        while node.get("x%d" % k) is not None:
            pts.append((float(node.get("x%d" % k)), -float(node.get("y%d" % k))))
            k += 1
        fills.append(pts)
    return fills


def reference_fills(ezdxf, doc):
    from ezdxf.render.trace import TraceBuilder
    fills = []
    for e in doc.modelspace():
        fills += [[(v.x, v.y) for v in face] for face in TraceBuilder.from_polyline(e).faces()]
    return fills


def compare(element, reference, rim):
    xs = [p[0] for poly in reference for p in poly]
    ys = [p[1] for poly in reference for p in poly]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    step = max(x1 - x0, y1 - y0) / GRID
    covered = different = 0
    y = y0
    while y <= y1:
        x = x0
        while x <= x1:
            p = (x, y)
            ref = any(inside(p, poly) for poly in reference)
            ours = any(inside(p, poly) for poly in element)
            covered += ref
            if ref != ours and not near_edge(p, reference, rim):
                different += 1
            x += step
        y += step
    return different / max(covered, 1)


def drawings(ezdxf):
    def new():
        doc = ezdxf.new("R2010")
        return doc, doc.modelspace()

    # Tapered, with bulges: arc bands of varying width, mitred where straight meets arc.
    doc, msp = new()
    msp.add_lwpolyline([(0, 0, 1, 1, 0), (10, 0, 1, 3, 0.5), (20, 10, 0.5, 0.5, 0),
                        (25, 0, 2, 0, 0)], format="xyseb")
    yield "tapered_bulges", doc, 0.2
    # A PCB track: constant width, 45-degree corners, closed pad ring.
    doc, msp = new()
    msp.add_lwpolyline([(0, 0), (10, 0), (15, 5), (15, 20), (25, 20)],
                       dxfattribs={"const_width": 0.8})
    msp.add_lwpolyline([(30, 18, 0, 0, 1), (34, 18, 0, 0, 1)], format="xyseb", close=True,
                       dxfattribs={"const_width": 1.2})
    yield "pcb_track", doc, 0.1
    # A closed square of POLYLINE default widths, joined at the closing vertex too.
    doc, msp = new()
    poly = msp.add_polyline2d([(0, 0), (10, 0), (10, 10), (0, 10)], close=True,
                              dxfattribs={"default_start_width": 1.5,
                                          "default_end_width": 1.5})
    poly.vertices[2].dxf.start_width = 0.5
    poly.vertices[2].dxf.end_width = 3
    yield "closed_polyline", doc, 0.2


def main():
    binary = os.path.abspath(sys.argv[1])
    try:
        import ezdxf
    except ImportError:
        print("skipped: python3-ezdxf is not installed")
        return SKIP
    failed = 0
    with tempfile.TemporaryDirectory(prefix="qm-widths-") as scratch:
        for name, doc, rim in drawings(ezdxf):
            file = os.path.join(scratch, name + ".dxf")
            doc.saveas(file)
            run = subprocess.run([binary, file, "--full", "-v"], capture_output=True)
            if run.returncode != 0:
                print("%s: FAILED, exit status %d" % (name, run.returncode))
                failed += 1
                continue
            share = compare(element_fills(run.stdout), reference_fills(ezdxf, doc), rim)
            ok = share <= MAX_DIFFERENT
            print("%s: %s (%.2f %% of the covered points differ)" %
                  (name, "ok" if ok else "FAILED", 100 * share))
            failed += not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
