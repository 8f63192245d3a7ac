#!/usr/bin/env python3
"""Block references under --full, checked against an independent DXF library (ezdxf): drawings
it writes with nested, mirrored, rotated and non-uniformly scaled references, arrays, attributes,
hidden layers, dimensions and cycles are converted, and every point of the element must lie on
ezdxf's own exploded geometry and every piece of that geometry must be covered by the element.

Usage: ezdxf_full_blocks.py QUILLMARK_BINARY {text|binary}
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
# Distance allowed between the element's geometry and ezdxf's, in drawing units: curves are
# written as points of polygons within a few hundredths of the true curve.
TOLERANCE = 0.06
FLATTENING = 0.002
# Types whose looks are checked elsewhere: only their presence is not compared here.
NOT_COMPARED = {"MTEXT", "POINT", "HATCH", "ATTDEF"}


# ---- ezdxf's reading: the leaves of the reference tree, in drawing coordinates ----------------

def layer_hides(doc, name, whole):
    """Whether the layer hides what is on it; `whole` for what a frozen layer alone hides."""
    if name.upper() == "DEFPOINTS":
        return not whole
    if name not in doc.layers:
        return False
    layer = doc.layers.get(name)
    return layer.is_frozen() if whole else (layer.is_frozen() or layer.is_off())


# The library writes no group 60: entities meant to be invisible go on this layer, and the
# saved file gets a 60 of 1 after each such layer group.
INVISIBLE = "INVISIBLE"


def save(doc, path, form):
    doc.saveas(path, fmt="bin" if form == "binary" else "asc")
    with open(path, "rb") as f:
        data = f.read()
    if form == "binary":
        data = data.replace(b"\x08\x00" + INVISIBLE.encode() + b"\x00",
                            b"\x08\x00" + INVISIBLE.encode() + b"\x00\x3c\x00\x01\x00")
    else:
        data = data.replace(b"  8\n" + INVISIBLE.encode() + b"\n",
                            b"  8\n" + INVISIBLE.encode() + b"\n 60\n1\n")
    with open(path, "wb") as f:
        f.write(data)


def leaves(doc, entity, matrix, layer_above, open_blocks, out):
    """Appends the entities CAD draws for `entity` to `out`, each with the matrix from its own
    coordinates to the drawing's: ezdxf's matrix of every reference on the way, composed, since
    a nested reference under a non-uniform scale is no longer a reference it could write. A
    layer "0" entity takes the layer of the reference drawing it."""
    layer = entity.dxf.layer
    if layer == "0":
        layer = layer_above
    if entity.dxf.layer == INVISIBLE:
        return
    kind = entity.dxftype()
    if kind in ("INSERT", "DIMENSION"):
        if layer_hides(doc, layer, whole=True):
            return
        if kind == "DIMENSION":
            for child in entity.virtual_entities():
                leaves(doc, child, matrix, layer, open_blocks, out)
            return
        for attrib in entity.attribs:
            alayer = attrib.dxf.layer if attrib.dxf.layer != "0" else layer_above
            if not attrib.is_invisible and not layer_hides(doc, alayer, whole=False):
                out.append((attrib, matrix))
        name = entity.dxf.name
        if name.upper() in open_blocks or name not in doc.blocks:
            return
        copies = list(entity.multi_insert()) if entity.mcount > 1 else [entity]
        for copy in copies:
            inner = copy.matrix44() @ matrix
            for child in doc.blocks.get(name):
                leaves(doc, child, inner, layer, open_blocks | {name.upper()}, out)
        return
    if kind == "ATTDEF" or layer_hides(doc, layer, whole=False):
        return
    out.append((entity, matrix))


def reference_geometry(ezdxf, doc):
    """(segments, text points) of ezdxf's reading of the model space."""
    from ezdxf import path as ezpath
    from ezdxf.math import Matrix44
    found = []
    for entity in doc.modelspace():
        leaves(doc, entity, Matrix44(), "0", frozenset(), found)
    segments, texts, unplaced = [], [], 0
    for entity, matrix in found:
        kind = entity.dxftype()
        # A mirrored text is moved so that it reads forwards where CAD shows it mirrored, and
        # a multi-line text stands by its attachment point: where those land is the text
        # writers' own matter, only their number is checked here.
        extrusion = entity.dxf.get("extrusion", (0, 0, 1))
        mirrored = matrix.ux.cross(matrix.uy).z < 0 or extrusion[2] < 0
        if kind in ("TEXT", "ATTRIB") and not mirrored:
            at = matrix.transform(entity.ocs().to_wcs(entity.dxf.insert))
            texts.append((at.x, at.y))
        elif kind in ("TEXT", "ATTRIB", "MTEXT"):
            unplaced += 1
        elif kind not in NOT_COMPARED:
            shape = ezpath.make_path(entity).transform(matrix)
            vertices = [(v.x, v.y) for v in shape.flattening(FLATTENING)]
            segments += list(zip(vertices, vertices[1:])) or [(vertices[0], vertices[0])]
    return segments, texts, unplaced


# ---- the element's geometry, back in drawing coordinates (y up) -------------------------------

def number(node, name):
    return float(node.get(name))


def curve(x, y, width, height, start, sweep, steps):
    cx, cy, rx, ry = x + width / 2, y + height / 2, width / 2, height / 2
    points = []
    for k in range(steps + 1):
        a = math.radians(start + sweep * k / steps)
        # Counter-clockwise on the screen, whose y grows downwards.
        points.append((cx + rx * math.cos(a), -(cy - ry * math.sin(a))))
    return points


def element_geometry(root):
    segments, texts, count = [], [], 0
    for node in root.find("description"):
        count += 1
        if node.tag == "line":
            segments.append(((number(node, "x1"), -number(node, "y1")),
                             (number(node, "x2"), -number(node, "y2"))))
        elif node.tag == "text":
            texts.append((number(node, "x"), -number(node, "y")))
        elif node.tag in ("ellipse", "arc"):
            box = [number(node, k) for k in ("x", "y", "width", "height")]
            start, sweep = (0, 360) if node.tag == "ellipse" else (
                number(node, "start"), number(node, "angle"))
            pts = curve(*box, start, sweep, 720)
            segments += list(zip(pts, pts[1:]))
        elif node.tag == "polygon":
            pts = []
            k = 1
            while node.get("x%d" % k) is not None:
                pts.append((number(node, "x%d" % k), -number(node, "y%d" % k)))
                k += 1
            if node.get("closed") != "false":
                pts.append(pts[0])
            segments += list(zip(pts, pts[1:])) or [(pts[0], pts[0])]
    return segments, texts, count


# ---- comparison ------------------------------------------------------------------------------

def distance_to_segment(p, segment):
    (ax, ay), (bx, by) = segment
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / length))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


def samples(segments):
    """Every end and enough points between them that no stretch longer than the tolerance goes
    unchecked."""
    for a, b in segments:
        steps = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / (TOLERANCE / 2)))
        for k in range(steps + 1):
            yield (a[0] + (b[0] - a[0]) * k / steps, a[1] + (b[1] - a[1]) * k / steps)


def uncovered(points, segments):
    """The first point farther than the tolerance from every segment, or None. The segments are
    filed by the grid cells their box (grown by the tolerance) touches, so that each point is
    measured against its neighbours only."""
    cell = 4 * TOLERANCE
    grid = {}
    for segment in segments:
        (ax, ay), (bx, by) = segment
        for i in range(math.floor((min(ax, bx) - TOLERANCE) / cell),
                       math.floor((max(ax, bx) + TOLERANCE) / cell) + 1):
            for j in range(math.floor((min(ay, by) - TOLERANCE) / cell),
                           math.floor((max(ay, by) + TOLERANCE) / cell) + 1):
                grid.setdefault((i, j), []).append(segment)
    for p in points:
        near = grid.get((math.floor(p[0] / cell), math.floor(p[1] / cell)), ())
        if not any(distance_to_segment(p, s) <= TOLERANCE for s in near):
            return p
    return None


def compare(element, reference):
    faults = []
    esegs, etexts, _ = element
    rsegs, rtexts, unplaced = reference
    if not rsegs and esegs:
        faults.append("the element draws %d pieces where ezdxf draws none" % len(esegs))
    else:
        stray = uncovered(samples(esegs), rsegs)
        if stray:
            faults.append("element point (%.4f, %.4f) lies on none of ezdxf's geometry" % stray)
    if rsegs:
        missed = uncovered(samples(rsegs), esegs) if esegs else rsegs[0][0]
        if missed:
            faults.append("ezdxf's point (%.4f, %.4f) is not drawn by the element" % missed)
    left = list(etexts)
    for p in rtexts:
        near = [q for q in left if math.hypot(p[0] - q[0], p[1] - q[1]) <= TOLERANCE]
        if not near:
            faults.append("no text at ezdxf's (%.4f, %.4f)" % p)
        else:
            left.remove(near[0])
    if len(left) != unplaced:
        faults.append("%d texts besides those placed, %d expected: %r" % (len(left), unplaced,
                                                                           left))
    return faults


# ---- the drawings ----------------------------------------------------------------------------

def part_block(doc):
    """A small symbol: lines, a circle, an arc, an open polyline, a text, an attribute template."""
    part = doc.blocks.new("PART", base_point=(1, 0.5))
    part.add_line((0, 0), (4, 0))
    part.add_line((4, 0), (4, 2), dxfattribs={"color": 0, "linetype": "BYBLOCK"})
    part.add_circle((1, 1), 0.75)
    part.add_arc((3, 1), 1, 30, 250)
    part.add_lwpolyline([(0, 2), (1, 3), (2, 2.5)])
    part.add_text("K", dxfattribs={"insert": (0.5, -1), "height": 0.5})
    part.add_attdef("TAG", (0, 3.5), dxfattribs={"height": 0.4})
    return part


def nested(ezdxf, doc):
    msp = doc.modelspace()
    part_block(doc)
    group = doc.blocks.new("GROUP")
    group.add_blockref("PART", (0, 0))
    group.add_blockref("PART", (10, 0), dxfattribs={"rotation": 45, "xscale": -1})
    group.add_line((-2, -2), (12, -2))
    top = doc.blocks.new("TOP")
    top.add_blockref("GROUP", (0, 0), dxfattribs={"xscale": 0.5, "yscale": 2})
    msp.add_blockref("PART", (0, 0))
    msp.add_blockref("PART", (20, 0), dxfattribs={"rotation": 90})
    msp.add_blockref("PART", (40, 0), dxfattribs={"xscale": -1})
    msp.add_blockref("PART", (60, 0), dxfattribs={"xscale": 2, "yscale": 0.5, "rotation": 30})
    msp.add_blockref("PART", (80, 0), dxfattribs={"xscale": -1.5, "yscale": -0.75,
                                                  "rotation": 200})
    msp.add_blockref("GROUP", (0, 30), dxfattribs={"rotation": -20})
    msp.add_blockref("TOP", (40, 30), dxfattribs={"rotation": 10, "xscale": 1.5})
    msp.add_blockref("PART", (0, 60), dxfattribs={"extrusion": (0, 0, -1)})
    return {"Inserts": 8}


def arrays(ezdxf, doc):
    msp = doc.modelspace()
    part_block(doc)
    msp.add_blockref("PART", (0, 0), dxfattribs={
        "column_count": 3, "row_count": 2, "column_spacing": 8, "row_spacing": 6})
    msp.add_blockref("PART", (40, 0), dxfattribs={
        "column_count": 2, "row_count": 3, "column_spacing": 7, "row_spacing": -5,
        "rotation": 30, "xscale": 0.5})
    return {"Inserts": 2}


def attributes(ezdxf, doc):
    msp = doc.modelspace()
    part_block(doc)
    doc.layers.add("NOTES").off()
    ref = msp.add_blockref("PART", (5, 5), dxfattribs={"rotation": 30})
    ref.add_attrib("TAG", "K1", (5, 9), dxfattribs={"height": 0.4})
    ref.add_attrib("NOTE", "hidden", (5, 10), dxfattribs={"flags": 1})
    ref.add_attrib("NOTE2", "on a layer that is off", (5, 11), dxfattribs={"layer": "NOTES"})
    ref.add_attrib("NOTE3", "shown", (8, 9), dxfattribs={"rotation": 30})
    return {"Inserts": 1, "Attributes": 2}


def hidden(ezdxf, doc):
    msp = doc.modelspace()
    doc.layers.add("OFF").off()
    doc.layers.add("FROZEN").freeze()
    doc.layers.add("SHOWN")
    inner = doc.blocks.new("INNER")
    inner.add_line((0, 0), (3, 0))                                  # takes the reference's layer
    inner.add_line((0, 1), (3, 1), dxfattribs={"layer": "SHOWN"})   # keeps its own
    inner.add_line((0, 2), (3, 2), dxfattribs={"layer": "OFF"})
    inner.add_circle((0, 0), 1, dxfattribs={"layer": INVISIBLE})
    msp.add_line((0, 0), (1, 1))
    msp.add_line((0, 0), (2, 1), dxfattribs={"layer": "OFF"})
    msp.add_line((0, 0), (3, 1), dxfattribs={"layer": "FROZEN"})
    msp.add_line((0, 0), (4, 1), dxfattribs={"layer": "defpoints"})
    msp.add_line((0, 0), (5, 1), dxfattribs={"layer": INVISIBLE})
    msp.add_text("off", dxfattribs={"layer": "OFF", "insert": (9, 9)})
    msp.add_blockref("INNER", (10, 0))
    msp.add_blockref("INNER", (10, 10), dxfattribs={"layer": "OFF"})
    msp.add_blockref("INNER", (10, 20), dxfattribs={"layer": "FROZEN"})
    msp.add_blockref("INNER", (10, 30), dxfattribs={"layer": INVISIBLE})
    # Layer "0" passes the layer on through every level: the inner reference is on "OFF" too.
    holder = doc.blocks.new("HOLDER")
    holder.add_blockref("INNER", (0, 0))
    msp.add_blockref("HOLDER", (10, 40), dxfattribs={"layer": "OFF"})
    return {"Lines": 1, "Inserts": 3, "Hidden": 7}


def dimensions(ezdxf, doc):
    msp = doc.modelspace()
    msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0)).render()
    msp.add_linear_dim(base=(20, 5), p1=(20, 0), p2=(24, 3), angle=30).render()
    msp.add_aligned_dim(p1=(40, 0), p2=(45, 5), distance=2).render()
    return {"Dimensions": 3}


def cycles(ezdxf, doc):
    msp = doc.modelspace()
    selfish = doc.blocks.new("SELF")
    selfish.add_line((0, 0), (1, 1))
    selfish.add_blockref("SELF", (2, 0))
    first = doc.blocks.new("FIRST")
    first.add_circle((0, 0), 1)
    first.add_blockref("SECOND", (5, 0))
    second = doc.blocks.new("SECOND")
    second.add_line((0, 0), (0, 3))
    second.add_blockref("FIRST", (0, 5))
    msp.add_blockref("SELF", (0, 0))
    msp.add_blockref("FIRST", (20, 0))
    msp.add_blockref("ABSENT", (0, 0))
    msp.add_blockref("ABSENT", (5, 0))
    return {"Inserts": 4}


def paper_space(ezdxf, doc):
    """The active layout's entities stand in ENTITIES with a 67 of 1, another layout's in its
    *Paper_Space0 block; ezdxf's model space holds neither."""
    part_block(doc)
    msp = doc.modelspace()
    msp.add_line((0, 0), (5, 0))
    msp.add_blockref("PART", (10, 0))
    sheet = doc.layout("Layout1")
    sheet.add_line((0, 0), (0, 5))
    sheet.add_blockref("PART", (20, 0))
    doc.layouts.new("Sheet2").add_circle((3, 3), 1)
    return {"Lines": 1, "Inserts": 1, "Hidden": 2}


DRAWINGS = [nested, arrays, attributes, hidden, dimensions, cycles, paper_space]
# What each drawing must warn about, in this order.
WARNINGS = {
    "cycles": ['block "SELF" refers to itself', 'block "FIRST" refers to itself',
               'block "ABSENT" is not defined: 2 references to it are not drawn'],
}


def parse_report(text):
    return {label: int(value) for label, value in re.findall(r"^([A-Za-z0-9 ]+): (\d+)$", text,
                                                              re.M)}


def convert(binary, path, *options):
    return subprocess.run([binary, os.path.basename(path), *options], cwd=os.path.dirname(path),
                          capture_output=True, text=True, errors="replace")


def check_drawing(ezdxf, binary, scratch, form, make):
    doc = ezdxf.new("R2010")
    counts = make(ezdxf, doc)
    path = os.path.join(scratch, "%s_%s.dxf" % (make.__name__, form))
    save(doc, path, form)
    faults = []
    run = convert(binary, path, "--full")
    if run.returncode != 0:
        return ["exit status %d: %s" % (run.returncode, run.stderr.strip())]
    report = parse_report(run.stdout)
    for label, want in counts.items():
        if report.get(label) != want:
            faults.append("%s: %s reported, %d expected" % (label, report.get(label), want))
    prefix = "Warning: %s: " % os.path.basename(path)
    warnings = [line for line in run.stderr.splitlines() if line.startswith(prefix + "block")]
    want_warnings = WARNINGS.get(make.__name__, [])
    if len(warnings) != len(want_warnings) or not all(
            w.startswith(prefix + want) for w, want in zip(warnings, want_warnings)):
        faults.append("warnings %r, %r expected" % (warnings, want_warnings))

    shown = convert(binary, path, "--full", "-v")
    try:
        root = ElementTree.fromstring(shown.stdout)
    except ElementTree.ParseError as error:
        return faults + ["-v: not a well-formed document: %s" % error]
    element = element_geometry(root)
    if report.get("Primitives") != element[2]:
        faults.append("Primitives: %s reported, %d in the element" % (report.get("Primitives"),
                                                                        element[2]))
    return faults + compare(element, reference_geometry(ezdxf, doc))


def check_limit(ezdxf, binary, scratch, form):
    """Nested arrays asking for 10^12 primitives are refused before anything is made."""
    doc = ezdxf.new("R2010")
    leaf = doc.blocks.new("L0")
    leaf.add_line((0, 0), (1, 0))
    for level in range(1, 4):
        doc.blocks.new("L%d" % level).add_blockref("L%d" % (level - 1), (0, 0), dxfattribs={
            "column_count": 100, "row_count": 100, "column_spacing": 1, "row_spacing": 1})
    doc.modelspace().add_blockref("L3", (0, 0))
    path = os.path.join(scratch, "limit_%s.dxf" % form)
    save(doc, path, form)
    faults = []
    run = convert(binary, path, "--full")
    if run.returncode != 1 or not re.fullmatch(
            r"Error: limit_%s\.dxf: .*1000000000000 primitives.*--max-primitives.*\n" % form,
            run.stderr):
        faults.append("over the limit: status %d, %r" % (run.returncode, run.stderr))
    if os.path.exists(path[:-4] + ".elmt"):
        faults.append("over the limit: an element was made")
    # The limit itself is allowed: a 10 x 10 array of one line is 100 primitives.
    doc.modelspace().delete_all_entities()
    doc.modelspace().add_blockref("L0", (0, 0), dxfattribs={
        "column_count": 10, "row_count": 10, "column_spacing": 1, "row_spacing": 1})
    save(doc, path, form)
    for limit, status in ((100, 0), (99, 1)):
        run = convert(binary, path, "--full", "--max-primitives=%d" % limit, "-v")
        if run.returncode != status or (status == 0 and run.stdout.count("<line ") != 100):
            faults.append("limit %d: status %d, %d expected" % (limit, run.returncode, status))
    # A thousand vertices of bulge 1e6: arcs of nearly a whole turn, each 250,000 times as wide
    # as its chord. Cut within a share of the drawing's size, not within 0.05 units, they stay
    # small; the limit also holds their points, refused before writing (10,000, under even the
    # coarsest cut) or while writing (30,000), and no file is left either way.
    doc.modelspace().delete_all_entities()
    doc.modelspace().add_lwpolyline([(i % 100, i // 100, 0, 0, 1e6) for i in range(1000)])
    save(doc, path, form)
    run = convert(binary, path, "--full", "-v")
    if run.returncode != 0 or len(run.stdout) > 20_000_000:
        faults.append("bulges: status %d, %d bytes" % (run.returncode, len(run.stdout)))
    else:
        faults += bulges_on_their_arcs(run.stdout, doc.modelspace()[0])
    for limit in (10000, 30000):
        run = convert(binary, path, "--full", "--max-primitives=%d" % limit)
        if run.returncode != 1 or not re.fullmatch(
                r"Error: limit_%s\.dxf: .*%d polygon points.*--max-primitives.*\n" % (form, limit),
                run.stderr):
            faults.append("bulges over %d: status %d, %r" % (limit, run.returncode, run.stderr))
        left = [name for name in os.listdir(scratch)
                if name.startswith(".quillmark") or name == os.path.basename(path)[:-4] + ".elmt"]
        if left:
            faults.append("bulges over %d: left %s" % (limit, left))
    return faults


def bulges_on_their_arcs(element, polyline):
    """The points between two vertices lie on ezdxf's arc of the bulge, within the tolerance
    of a hundred-thousandth of the drawing's size."""
    from ezdxf.math import bulge_to_arc
    polygon = ElementTree.fromstring(element).find("description").find("polygon")
    points, k = [], 1
    while polygon.get("x%d" % k) is not None:
        points.append((float(polygon.get("x%d" % k)), -float(polygon.get("y%d" % k))))
        k += 1
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    tolerance = max(0.05, 1e-5 * max(max(xs) - min(xs), max(ys) - min(ys)))
    vertices = [(x, y, b) for x, y, _, _, b in polyline.get_points()]
    at, worst = 1, 0.0
    for (x1, y1, b), (x2, y2, _) in zip(vertices, vertices[1:]):
        centre, _, _, radius = bulge_to_arc((x1, y1), (x2, y2), b)
        while at < len(points) and math.dist(points[at], (x2, y2)) > 1e-6:
            worst = max(worst, abs(math.dist(points[at], centre) - radius))
            at += 1
        at += 1
    if at != len(points) or worst > tolerance:
        return ["bulges: %d of %d points followed, %.3g off the arcs (tolerance %.3g)"
                % (at, len(points), worst, tolerance)]
    return []


def main():
    binary, form = os.path.abspath(sys.argv[1]), sys.argv[2]
    try:
        import ezdxf
    except ImportError:
        print("skipped: python3-ezdxf is not installed")
        return SKIP
    results = []
    with tempfile.TemporaryDirectory(prefix="qm-full-") as scratch:
        for make in DRAWINGS:
            results.append((make.__name__, check_drawing(ezdxf, binary, scratch, form, make)))
        results.append(("limit", check_limit(ezdxf, binary, scratch, form)))
    failures = 0
    for name, faults in results:
        print("%s %s: %s" % (name, form, "ok" if not faults else "FAILED"))
        for fault in faults:
            print("    " + fault)
        failures += bool(faults)
    print("%d passed, %d failed" % (len(results) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
