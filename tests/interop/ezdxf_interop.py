#!/usr/bin/env python3
"""Converts drawings written by an independent DXF library (ezdxf) in every release it writes,
as text and as binary DXF, and checks that each converts with the counts that were written.

Usage: ezdxf_interop.py QUILLMARK_BINARY SOURCE_DIR {text|binary}
Exit status 77 (reported as skipped) when ezdxf is not installed, or for binary files while
the program has no binary DXF reader.
"""
import os
import re
import subprocess
import sys
import tempfile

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
# Types whose writer is in place: their counter must show every entity written. A converted
# type missing here may still be counted as unsupported, but then with all of its entities.
CONVERTED = set()

# What the drawing holds, per type, in model space. HATCH is not a type the reader knows, so
# it is counted nowhere; the block's own LINE and ATTDEF are never drawing entities; the
# ATTRIBs fold into their INSERT.
EXPECTED = {
    "LINE": 2,
    "CIRCLE": 1,
    "ARC": 1,
    "ELLIPSE": 1,
    "TEXT": 2,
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


def build(ezdxf, release):
    doc = ezdxf.new(release)
    block = doc.blocks.new("PART")
    block.add_line((0, 0), (1, 0))
    block.add_attdef("TAG", (0, 1), dxfattribs={"height": 0.5})
    block.add_attdef("NOTE", (0, 2), dxfattribs={"height": 0.5})
    msp = doc.modelspace()
    r12 = release == "R12"

    msp.add_line((0, 0), (10, 5))
    msp.add_line((-1.5, 2.25), (3, -4), dxfattribs={"thickness": 0.5})
    msp.add_circle((5, 6), 2)
    msp.add_arc((1, 1), 3, 10, 350)
    msp.add_text("Plain", dxfattribs={"height": 2.5, "insert": (1, 2)})
    # Outside code page 1252: written as \U+ escapes before release 2007, as UTF-8 after.
    msp.add_text("Größe Ω ✓", dxfattribs={"height": 1, "rotation": 30, "insert": (4, 4)})
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
    msp.add_polyline2d([(0, 0), (5, 5), (9, 0)])
    msp.add_polyline2d([(0, 0), (2, 0), (2, 2), (0, 2)], close=True)
    for x in (10, 20):
        insert = msp.add_blockref("PART", (x, 0))
        insert.add_auto_attribs({"TAG": "value %d" % x, "NOTE": "n"})
    msp.add_point((7, 8))
    if not r12:
        msp.add_ellipse((0, 0), major_axis=(4, 0), ratio=0.5)
        msp.add_lwpolyline([(0, 0), (2, 0), (2, 2)])
        msp.add_open_spline([(0, 0), (1, 2), (3, 2), (4, 0)], degree=3)
        msp.add_mtext("two\\Plines")
        hatch = msp.add_hatch(color=2)
        hatch.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)], is_closed=True)
    return doc


def expected_for(release):
    if release == "R12":
        return {t: n for t, n in EXPECTED.items() if t in R12_TYPES}
    return dict(EXPECTED)


def parse_report(text):
    counts = {}
    for label, value in re.findall(r"^([A-Za-z ]+): (\d+)$", text, re.M):
        counts[label] = int(value)
    return counts


def check(binary, path, expected):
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
            continue
        got = counts.get(label)
        if got == 0 and dxf_type not in CONVERTED:
            unsupported_expected += n
        elif got != n:
            faults.append("%s: %s counted, %d written" % (label, got, n))
    got = counts.get("Currently Unsupported")
    if got != unsupported_expected:
        faults.append("Currently Unsupported: %s counted, %d expected" % (got, unsupported_expected))

    shown = subprocess.run([binary, os.path.basename(path), "-v"], cwd=os.path.dirname(path),
                           capture_output=True, text=True, errors="replace")
    if shown.returncode != 0:
        faults.append("-v: exit status %d: %s" % (shown.returncode, shown.stderr.strip()))
    else:
        description = re.search(r"<description>(.*)</description>|<description\s*/>",
                                shown.stdout, re.S)
        primitives = len(re.findall(r"^\s*<[a-z]", description.group(1) or "", re.M)) \
            if description else -1
        converted = sum(counts.get(label, 0) for label in LABELS.values())
        if primitives != converted:
            faults.append("%d primitives in the document, %d converted" % (primitives, converted))
    return faults


def main():
    binary, source_dir, form = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    try:
        import ezdxf
    except ImportError:
        print("skipped: python3-ezdxf is not installed")
        return SKIP
    if form == "binary" and not os.path.exists(os.path.join(source_dir, "src/dxf/binary_tags.cpp")):
        print("skipped: the binary DXF reader is not built yet")
        return SKIP

    failures = 0
    with tempfile.TemporaryDirectory(prefix="qm-ezdxf-") as scratch:
        for release in RELEASES:
            doc = build(ezdxf, release)
            path = os.path.join(scratch, "%s_%s.dxf" % (release, form))
            doc.saveas(path, fmt="bin" if form == "binary" else "asc")
            faults = check(binary, path, expected_for(release))
            status = "ok" if not faults else "FAILED"
            print("%s %s (ezdxf %s): %s" % (release, form, ezdxf.__version__, status))
            for fault in faults:
                print("    " + fault)
            failures += bool(faults)
    print("%d passed, %d failed" % (len(RELEASES) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
