#!/usr/bin/env python3
"""Draws shapes with an independent DXF library (ezdxf), converts each drawing with --full, and
checks the element against the library's own reading of the geometry: every point of the
element lies within a tolerance of the library's flattened paths, and every point of those
paths lies within the tolerance of the element.

Usage: ezdxf_full_shapes.py QUILLMARK_BINARY
Exit status 77 (reported as skipped) when ezdxf is not installed.
"""
import math
import os
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

SKIP = 77
# The program's own tolerance of curves (0.05) and the library's flattening distance.
TOLERANCE = 0.05 + 0.01 + 1e-9
FLATTENING = 0.01
# A dot (PDMODE 0) is a small filled circle: its centre is the point.
DOT_SIZE = 1.0


def sample_element(node):
    """Pieces of the element's primitive in drawing coordinates (y up): lists of points, each
    list a polyline; a one-point list is a dot."""
    get = lambda name: float(node.get(name))
    if node.tag == "line":
        return [[(get("x1"), -get("y1")), (get("x2"), -get("y2"))]]
    if node.tag == "polygon":
        pts, k = [], 1
        while node.get("x%d" % k) is not None:
            pts.append((get("x%d" % k), -get("y%d" % k)))
            k += 1
        if node.get("closed") != "false" and len(pts) > 2:
            pts.append(pts[0])
        return [pts]
    if node.tag in ("ellipse", "arc"):
        w, h = get("width"), get("height")
        cx, cy = get("x") + w / 2, get("y") + h / 2
        if node.tag == "ellipse" and w <= DOT_SIZE and h <= DOT_SIZE:
            return [[(cx, -cy)]]
        start, sweep = (get("start"), get("angle")) if node.tag == "arc" else (0.0, 360.0)
        n = max(8, int(abs(sweep) / 2))
        pts = []
        for i in range(n + 1):
            a = math.radians(start + sweep * i / n)
            # Counter-clockwise on screen is counter-clockwise in the drawing too.
            pts.append((cx + w / 2 * math.cos(a), -(cy - h / 2 * math.sin(a))))
        return [pts]
    if node.tag == "text":
        return []
    raise ValueError("unexpected primitive <%s>" % node.tag)


def densify(polyline, step=0.02):
    """The polyline's points, with more between its vertices so that no two are further apart
    than `step`."""
    out = [polyline[0]]
    for a, b in zip(polyline, polyline[1:]):
        n = max(1, int(math.dist(a, b) / step))
        out += [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n)
                for i in range(1, n + 1)]
    return out


def distance_to(p, pieces):
    best = math.inf
    for piece in pieces:
        if len(piece) == 1:
            best = min(best, math.dist(p, piece[0]))
        for a, b in zip(piece, piece[1:]):
            dx, dy = b[0] - a[0], b[1] - a[1]
            length2 = dx * dx + dy * dy
            t = 0 if length2 == 0 else max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) /
                                                  length2))
            best = min(best, math.dist(p, (a[0] + t * dx, a[1] + t * dy)))
    return best


def reference_pieces(ezdxf, entity, doc):
    """The library's reading of one entity, projected on the drawing plane."""
    from ezdxf import path
    kind = entity.dxftype()
    if kind in ("LEADER", "MULTILEADER"):
        # Its lines and the outline of its arrowhead, a SOLID (in a block for a MULTILEADER,
        # whose lines start at the arrowhead's base where the element's run on to its tip).
        # Texts are not compared.
        pieces = []
        for part in entity.virtual_entities():
            solids = [part] if part.dxftype() == "SOLID" else []
            if part.dxftype() == "INSERT":
                # An arrowhead's block, or a block shown as the content: its geometry too.
                shown = list(part.virtual_entities())
                solids = [s for s in shown if s.dxftype() == "SOLID"]
                for other in shown:
                    if other.dxftype() != "SOLID":
                        pieces += reference_pieces(ezdxf, other, doc)
            for solid in solids:
                tip, b1, b2 = [solid.dxf.get(name) for name in ("vtx1", "vtx0", "vtx2")]
                corners = [tip, b1, b2]
                pieces.append([(v.x, v.y) for v in corners + corners[:1]])
                if kind == "MULTILEADER":
                    base = (b1 + b2) / 2
                    pieces.append([(tip.x, tip.y), (base.x, base.y)])
            if part.dxftype() == "LINE":
                pieces.append([(part.dxf.start.x, part.dxf.start.y),
                               (part.dxf.end.x, part.dxf.end.y)])
        return pieces
    if kind == "POINT":
        pieces = []
        pdmode, pdsize = doc.header.get("$PDMODE", 0), doc.header.get("$PDSIZE", 0)
        for part in entity.virtual_entities(pdsize, pdmode):
            if part.dxftype() == "POINT":
                pieces.append([(part.dxf.location.x, part.dxf.location.y)])
            else:
                pieces += reference_pieces(ezdxf, part, doc)
        return pieces
    if kind == "POLYLINE" and (entity.is_polygon_mesh or entity.is_poly_face_mesh):
        # The library's faces, each edge but those it marks invisible, seen from above.
        pieces = []
        for face in entity.virtual_entities():
            corners = [face.dxf.get("vtx%d" % i) for i in range(4)]
            for edge in range(4):
                if not face.dxf.get("invisible", 0) & (1 << edge):
                    a, b = corners[edge], corners[(edge + 1) % 4]
                    pieces.append([(a.x, a.y), (b.x, b.y)])
        return pieces
    flat = [(v.x, v.y) for v in path.make_path(entity).flattening(FLATTENING)]
    return [flat]


def check_drawing(ezdxf, binary, scratch, name, doc, tolerance=TOLERANCE, must_have=()):
    file = os.path.join(scratch, name + ".dxf")
    doc.saveas(file)
    run = subprocess.run([binary, file, "--full", "-v"], capture_output=True)
    if run.returncode != 0:
        return ["exit status %d: %s" % (run.returncode, run.stderr.decode(errors="replace"))], None
    root = ElementTree.fromstring(run.stdout)
    nodes = list(root.find("description"))
    element = [piece for node in nodes for piece in sample_element(node)]
    reference = [piece for e in doc.modelspace() for piece in reference_pieces(ezdxf, e, doc)]
    faults = []
    worst_out = max((distance_to(p, reference) for piece in element for p in densify(piece)),
                    default=0)
    worst_in = max((distance_to(p, element) for piece in reference for p in densify(piece)),
                   default=math.inf)
    if not element:
        faults.append("the element draws nothing")
    if worst_out > tolerance:
        faults.append("an element point lies %.4g from the drawing" % worst_out)
    if worst_in > tolerance:
        faults.append("a point of the drawing lies %.4g from the element" % worst_in)
    for tag, attribute, value in must_have:
        if not any(n.tag == tag and n.get(attribute) == value for n in nodes):
            faults.append("no <%s %s=%r>" % (tag, attribute, value))
    return faults, max(worst_out, worst_in)


MIRRORED = {"extrusion": (0, 0, -1)}
TILTED = {"extrusion": (0.3, -0.2, 1)}


def drawings(ezdxf):
    """(name, document, tolerance, required primitives) for each point to check."""
    def new():
        doc = ezdxf.new("R2010")
        return doc, doc.modelspace()

    doc, msp = new()
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, -1), (10, 10, 0, 0, 0),
                        (0, 10, 0, 0, 1)], format="xyseb", close=True)
    msp.add_lwpolyline([(20, 0, 0, 0, 1), (30, 0, 0, 0, 1)], format="xyseb", close=True)
    msp.add_lwpolyline([(40, 0, 0, 0, 2.5), (45, 3, 0, 0, -0.3), (50, 0)], format="xyseb")
    poly = msp.add_polyline2d([(0, 20), (8, 20), (8, 28)], close=True)
    poly.vertices[0].dxf.bulge = 0.4
    poly.vertices[2].dxf.bulge = -0.7
    yield "bulged_and_closed_polylines", doc, TOLERANCE, [("polygon", "closed", "true")]

    doc, msp = new()
    msp.add_ellipse((0, 0), major_axis=(3, 4), ratio=0.4, start_param=0.3, end_param=4.0)
    msp.add_ellipse((20, 0), major_axis=(0, 5), ratio=0.5)
    msp.add_ellipse((40, 0), major_axis=(6, 0), ratio=0.5, start_param=1, end_param=5)
    msp.add_ellipse((60, 0), major_axis=(-2, 2), ratio=0.3)
    msp.add_ellipse((80, 0), major_axis=(4, 1), ratio=0.6, start_param=0.5, end_param=2.5,
                    dxfattribs=MIRRORED)
    yield "tilted_and_partial_ellipses", doc, TOLERANCE, [("ellipse", "width", "5"),
                                                          ("arc", "width", "12")]

    doc, msp = new()
    msp.add_circle((10, 5), 3, dxfattribs=MIRRORED)
    msp.add_arc((20, 5), 4, 10, 80, dxfattribs=MIRRORED)
    msp.add_arc((30, 5), 2, 300, 30, dxfattribs=MIRRORED)
    msp.add_lwpolyline([(0, 20, 0, 0, 0.6), (10, 20, 0, 0, 0), (10, 30)], format="xyseb",
                       close=True, dxfattribs=MIRRORED)
    msp.add_solid([(40, 0), (44, 0), (40, 3), (44, 4)], dxfattribs=MIRRORED)
    msp.add_trace([(50, 0), (54, 0), (50, 2), (54, 2)], dxfattribs=MIRRORED)
    yield "mirrored_extrusion", doc, TOLERANCE, [("arc", "start", "100")]

    doc, msp = new()
    msp.add_circle((10, 5), 3, dxfattribs=TILTED)
    msp.add_arc((20, 5), 4, 10, 200, dxfattribs=TILTED)
    msp.add_lwpolyline([(0, 20, 0, 0, 0.6), (10, 20, 0, 0, 0), (10, 30)], format="xyseb",
                       close=True, dxfattribs=TILTED)
    yield "tilted_extrusion", doc, TOLERANCE, []

    doc, msp = new()
    msp.add_leader([(0, 0), (10, 5), (20, 5)])
    # The arrow's size from the leader's own style overrides, drawn whole past a short stretch.
    msp.add_leader([(0, 10), (1, 10.5), (15, 12)], override={"dimasz": 3, "dimscale": 2})
    msp.add_trace([(30, 0), (34, 0), (30, 2), (34, 3)])
    msp.add_solid([(40, 0), (44, 0), (42, 3)])
    msp.add_3dface([(50, 0, 0), (54, 0, 1), (54, 4, 2), (50, 5, 0)])
    msp.add_3dface([(60, 0), (64, 0), (62, 3)])
    yield "leaders_traces_faces", doc, TOLERANCE, [("polygon", "closed", "true")]

    doc, msp = new()
    from ezdxf.math import Vec2
    from ezdxf.render import mleader
    ml = msp.add_multileader_mtext("Standard")
    ml.set_content("Note", char_height=2.5, alignment=mleader.TextAlignment.left)
    ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(-10, -10), Vec2(-2, -12)])
    ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(-10, 10)])
    ml.build(insert=Vec2(10, 5))
    yield "multileader", doc, TOLERANCE, [("text", "text", "Note")]

    doc, msp = new()
    mark = doc.blocks.new("MARK")
    mark.add_circle((0, 0), 2)
    mark.add_line((-2, 0), (2, 0))
    ml = msp.add_multileader_block("Standard")
    # Placed, scaled and turned by the context's block groups.
    ml.set_content(name="MARK", scale=1.5, alignment=mleader.BlockAlignment.center_extents)
    ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(-10, -10)])
    ml.build(insert=Vec2(10, 5), rotation=30)
    yield "multileader_block", doc, TOLERANCE, [("ellipse", "width", "6")]

    doc, msp = new()
    grid = msp.add_polymesh(size=(3, 4))
    for m in range(3):
        for n in range(4):
            grid.set_mesh_vertex((m, n), (n * 2, m * 3 + n * 0.5, m))
    closed = msp.add_polymesh(size=(4, 3))
    closed.dxf.flags |= 1 | 32  # closed in M and in N
    for m in range(4):
        for n in range(3):
            angle = math.pi / 2 * m
            closed.set_mesh_vertex((m, n), (20 + (n + 1) * math.cos(angle),
                                            (n + 1) * math.sin(angle), n))
    faces = msp.add_polyface()
    faces.append_face([(0, 20, 0), (4, 20, 0), (4, 24, 1), (0, 24, 0)])
    faces.append_face([(4, 20, 0), (8, 20, 0), (8, 24, 0), (4, 24, 1)])
    faces.append_face([(8, 20, 0), (10, 22, 3), (8, 24, 0)])
    # The edge the first two share is hidden on both sides: no line at x = 4.
    first, second, _ = [v for v in faces.vertices if v.is_face_record]
    first.dxf.vtx1 = -first.dxf.vtx1
    second.dxf.vtx3 = -second.dxf.vtx3
    yield "polygon_and_polyface_meshes", doc, TOLERANCE, [("polygon", "closed", "true")]

    # The figures on which both readings agree: the library draws the cross and the x twice as
    # long (to the size, not half of it) and turns a figure by the negative of its angle.
    for mode in (0, 36, 64, 96):
        doc, msp = new()
        doc.header["$PDMODE"] = mode
        doc.header["$PDSIZE"] = 2
        msp.add_point((0, 0))
        msp.add_point((10, 5))
        yield "points_mode_%d" % mode, doc, TOLERANCE, []

    doc, msp = new()
    msp.add_spline(fit_points=[(0, 0), (10, 10), (20, 5), (30, 15), (40, 0)])
    msp.add_spline(fit_points=[(0, 30), (5, 34), (15, 36), (25, 33)])
    # Two interpolating cubics through the same points differ only where their ends are
    # shaped differently: a natural end against the library's estimated tangents.
    yield "fit_point_splines", doc, 0.6, []


def main():
    binary = os.path.abspath(sys.argv[1])
    try:
        import ezdxf
    except ImportError:
        print("skipped: python3-ezdxf is not installed")
        return SKIP
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="qm-full-shapes-") as scratch:
        for name, doc, tolerance, must_have in drawings(ezdxf):
            faults, worst = check_drawing(ezdxf, binary, scratch, name, doc, tolerance, must_have)
            print("%s: %s (furthest apart: %s)" % (name, "ok" if not faults else "FAILED",
                                                   "-" if worst is None else "%.3g" % worst))
            for fault in faults:
                print("    " + fault)
            passed += not faults
            failed += bool(faults)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
