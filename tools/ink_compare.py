#!/usr/bin/python3
"""Draw each element beside its drawing and measure where their ink differs.

For every drawing given, the drawing is rendered as CAD shows model space (ezdxf's drawing
add-on, every colour drawn dark on white, hairline pens unless --lineweights), the element of a
`quillmark DRAWING --full --fit --svg=...` run is rasterised from its picture with rsvg-convert
(texts in the face the element names, as the system's font configuration resolves it), and both
are drawn into one pixel frame. The mapping is exact, not fitted: an element coordinate is the
drawing's coordinate times the run's scale with y flipped, so the frame is a window in drawing
units, given to matplotlib as axis limits and to the picture as its viewBox.

Both ink masks (ink: a pixel darker than near-white) are dilated by --tolerance pixels; then
  missing = ink of the drawing not within the element's dilated ink, in % of the drawing's ink
  extra   = ink of the element not within the drawing's dilated ink, in % of the element's ink
and the verdict is "same" when both are below --threshold %.

Output: a CSV line per drawing on standard output (or --csv FILE) and a summary on standard
error; with --pairs DIR a PNG per drawing: drawing | element | overlay (black: both, red:
missing from the element, blue: extra in the element).

Needs Debian's python3-ezdxf, python3-matplotlib and librsvg2-bin (run with /usr/bin/python3).

    tools/ink_compare.py build/quillmark examples/*.dxf --pairs /tmp/pairs
    tools/ink_compare.py build/quillmark --sample 60 DRAWINGS/ --jobs 4
"""

import argparse
import csv
import json
import math
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

FIELDS = [
    "drawing",
    "status",
    "verdict",
    "missing_pct",
    "extra_pct",
    "drawing_ink_px",
    "element_ink_px",
    "width_px",
    "height_px",
    "seconds",
    "kinds",
    "note",
]

# A pixel is ink when its darkest channel is below this: catches yellow and antialiased
# hairlines, leaves near-white (invisible on the editor's page) out.
INK_LEVEL = 200
# The window holds both ink boxes and this share of its size on each side.
MARGIN = 0.03
# Picture classes that are the editor's furniture, not the element's drawing.
FURNITURE = ("background", "frame", "hotspot")


# ---------------------------------------------------------------------------------------------
# Rasterising (worker side: one drawing per process, so a hang or a crash costs one drawing)


def ink_mask(rgba):
    import numpy as np

    rgb = rgba[..., :3]
    if rgb.dtype != np.uint8:
        rgb = (rgb * 255).round().astype(np.uint8)
    if rgba.shape[-1] == 4:
        # rsvg leaves uncovered pixels transparent; treat them as the white page.
        alpha = rgba[..., 3]
        if alpha.dtype != np.uint8:
            alpha = (alpha * 255).round().astype(np.uint8)
        a = alpha.astype(np.float32) / 255
        rgb = (rgb.astype(np.float32) * a[..., None] + 255 * (1 - a[..., None])).astype(np.uint8)
    return rgb.min(axis=-1) < INK_LEVEL


def dilate(mask, radius):
    import numpy as np

    if radius <= 0:
        return mask
    h, w = mask.shape
    padded = np.pad(mask, radius)
    out = np.zeros_like(mask)
    for dy in range(-radius, radius + 1):
        for dx in range(-radius, radius + 1):
            if dx * dx + dy * dy > radius * radius + radius:
                continue
            out |= padded[radius + dy : radius + dy + h, radius + dx : radius + dx + w]
    return out


def mask_box(mask):
    """(x0, y0, x1, y1) in pixels of the ink, or None."""
    import numpy as np

    ys, xs = np.nonzero(mask)
    if len(xs) == 0:
        return None
    return xs.min(), ys.min(), xs.max() + 1, ys.max() + 1


def make_frontend(ctx, out, config, texts):
    """ezdxf's frontend with every colour dark, as CAD shows model space on a light page, and
    without texts (in blocks too) when `texts` is false."""
    from ezdxf.addons.drawing import Frontend

    class Dark(Frontend):
        def override_properties(self, entity, properties):
            properties.color = "#000000"

        def draw_curve_entity(self, entity, properties):
            # A full ellipse whose end parameter is written a hair above 2 pi comes out of a
            # block reference's transform as an empty arc; CAD draws it whole.
            if entity.dxftype() == "ELLIPSE":
                span = entity.dxf.end_param - entity.dxf.start_param
                if 0 < abs(span) < 1e-9:
                    entity.dxf.end_param = entity.dxf.start_param + math.tau
            super().draw_curve_entity(entity, properties)

        if not texts:

            def draw_text_entity(self, entity, properties):
                pass

            def draw_mtext_entity(self, entity, properties):
                pass

    return Dark(ctx, out, config=config)


def widths(polyline, kind):
    if kind == "LWPOLYLINE":
        yield polyline.dxf.get("const_width", 0)
        for p in polyline.get_points("xyseb"):
            yield p[2] or p[3]
    else:
        yield polyline.dxf.get("default_start_width", 0) or polyline.dxf.get("default_end_width", 0)
        for v in polyline.vertices:
            yield v.dxf.get("start_width", 0) or v.dxf.get("end_width", 0)


def drawn_kinds(doc, layout):
    """The entity kinds model space draws, blocks followed, with the traits that matter here:
    WIDE (polyline widths), PATTERN (a hatch not solid), MESH (polyline mesh or polyface)."""
    kinds = set()
    seen = set()

    def walk(entities, depth):
        for e in entities:
            t = e.dxftype()
            kinds.add(t)
            if t in ("LWPOLYLINE", "POLYLINE"):
                if t == "POLYLINE" and (e.dxf.flags & 80):
                    kinds.add("MESH")
                elif any(w for w in widths(e, t)):
                    kinds.add("WIDE")
            elif t == "HATCH" and not e.dxf.solid_fill:
                kinds.add("PATTERN")
            elif t == "INSERT" and depth < 16:
                name = e.dxf.name
                if name in seen:
                    continue
                seen.add(name)
                block = doc.blocks.get(name)
                if block is not None:
                    walk(block, depth + 1)

    walk(layout, 0)
    return "+".join(sorted(kinds))


def mend_renderer():
    """ezdxf 0.18 fails on an MTEXT font change to a font it cannot find (no face at all):
    draw such runs in the default face instead of losing the whole drawing."""
    from ezdxf.tools import fonts

    if getattr(fonts.find_ttf_path, "mended", False):
        return
    original = fonts.find_ttf_path

    def find_ttf_path(font_face, *rest, **kw):
        return original(font_face if font_face is not None else fonts.FontFace(), *rest, **kw)

    find_ttf_path.mended = True
    fonts.find_ttf_path = find_ttf_path


def draw_dxf(path, lineweights, texts):
    """Draw model space into a matplotlib figure; return (fig, ax, data box in drawing units,
    the kinds drawn)."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import ezdxf
    from ezdxf import recover
    from ezdxf.addons.drawing import RenderContext
    from ezdxf.addons.drawing.config import Configuration
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

    mend_renderer()
    try:
        doc = ezdxf.readfile(path)
    except Exception:
        doc, _ = recover.readfile(path)
    msp = doc.modelspace()
    try:
        kinds = drawn_kinds(doc, msp)
    except Exception:
        kinds = "?"
    fig = plt.figure(frameon=False)
    ax = fig.add_axes([0, 0, 1, 1])
    ctx = RenderContext(doc)
    ctx.set_current_layout(msp)
    ctx.current_layout_properties.set_colors("#ffffff")
    out = MatplotlibBackend(ax, adjust_figure=False)
    config = Configuration.defaults().with_changes(
        pdsize=None,  # the header's, as CAD
        pdmode=None,
        lineweight_scaling=1.0 if lineweights else 0.0,
    )
    frontend = make_frontend(ctx, out, config, texts)
    frontend.draw_layout(msp, finalize=True)
    ax.set_facecolor("#ffffff")
    lim = ax.dataLim
    box = None
    if lim.width >= 0 and lim.height >= 0 and all(
        abs(v) < 1e300 for v in (lim.x0, lim.y0, lim.x1, lim.y1)
    ):
        box = (lim.x0, lim.y0, lim.x1, lim.y1)
    return fig, ax, box, kinds


def dxf_pixels(fig, ax, window, size):
    import numpy as np

    x0, y0, x1, y1 = window
    w, h = size
    dpi = 100
    # A hair over the size: the canvas truncates to whole pixels.
    fig.set_size_inches((w + 0.01) / dpi, (h + 0.01) / dpi)
    fig.set_dpi(dpi)
    ax.set_aspect("auto")
    ax.set_xlim(x0, x1)
    ax.set_ylim(y0, y1)
    fig.canvas.draw()
    buf = np.asarray(fig.canvas.buffer_rgba())
    if buf.shape[0] != h or buf.shape[1] != w:
        raise RuntimeError(f"renderer gave {buf.shape[1]}x{buf.shape[0]}, wanted {w}x{h}")
    return buf.copy()


def strip_svg(text):
    """The element's picture without the editor's page, frame and hotspot; viewBox templated."""
    for cls in FURNITURE:
        text = re.sub(r'<(rect|path)[^>]*class="%s"[^>]*/>\n?' % cls, "", text)
    return text


def cosmetic_strokes(svg_text, unit):
    """Give the one-pixel pens their width in user units: rsvg ignores non-scaling strokes."""

    def scale_numbers(m):
        nums = [float(v) * unit for v in m.group(2).replace(",", " ").split()]
        return '%s="%s"' % (m.group(1), " ".join("%.9g" % v for v in nums))

    def fix(m):
        tag = m.group(0)
        tag = re.sub(r'(stroke-width|stroke-dasharray)="([^"]*)"', scale_numbers, tag)
        return tag.replace(' vector-effect="non-scaling-stroke"', "")

    return re.sub(r'<[^<>]*vector-effect="non-scaling-stroke"[^<>]*>', fix, svg_text)


def thin_pens(svg_text):
    """Every outline as the one-pixel pen, to see the geometry apart from the pen widths."""

    def fix(m):
        tag = m.group(0)
        if 'stroke="none"' in tag or "stroke-width=" not in tag:
            return tag
        tag = re.sub(r' vector-effect="[^"]*"', "", tag)
        tag = re.sub(r'stroke-width="[^"]*"', 'stroke-width="1"', tag)
        return tag[:-2] + ' vector-effect="non-scaling-stroke" />'

    # The brushes' tiles in <defs> keep their own lines.
    cut = svg_text.rfind("</defs>")
    cut = 0 if cut < 0 else cut
    shapes = r"<(line|path|polygon|polyline|ellipse|rect|circle)\b[^<>]*/>"
    return svg_text[:cut] + re.sub(shapes, fix, svg_text[cut:])


def svg_pixels(svg_text, view, size, workdir, tag):
    """Rasterise the picture with viewBox `view` (element units) at `size` pixels."""
    import matplotlib.image as mpimg

    vx, vy, vw, vh = view
    w, h = size
    svg_text = cosmetic_strokes(svg_text, max(vw / w, vh / h))
    head = re.search(r"<svg\b[^>]*>", svg_text)
    if not head:
        raise RuntimeError("no svg element in the picture")
    new_head = (
        '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="%d" height="%d" '
        'viewBox="%.17g %.17g %.17g %.17g" preserveAspectRatio="none">' % (w, h, vx, vy, vw, vh)
    )
    body = svg_text[: head.start()] + new_head + svg_text[head.end() :]
    svg_path = os.path.join(workdir, tag + ".svg")
    png_path = os.path.join(workdir, tag + ".png")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(body)
    subprocess.run(
        ["rsvg-convert", "-w", str(w), "-h", str(h), "-b", "white", "-o", png_path, svg_path],
        check=True,
        capture_output=True,
    )
    img = mpimg.imread(png_path)
    if img.shape[0] != h or img.shape[1] != w:
        raise RuntimeError(f"rsvg gave {img.shape[1]}x{img.shape[0]}, wanted {w}x{h}")
    return img


def svg_view_box(svg_text):
    m = re.search(r'<svg\b[^>]*viewBox="([^"]+)"', svg_text)
    if not m:
        return None
    vals = [float(v) for v in m.group(1).replace(",", " ").split()]
    return vals if len(vals) == 4 and vals[2] > 0 and vals[3] > 0 else None


def union_box(a, b):
    if a is None:
        return b
    if b is None:
        return a
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def ink_box(render, start, passes=3):
    """The box of what `render(window, size, tag)` inks, in drawing units, or None.

    Starts from a window known to hold everything (the renderer's data box, the element's
    frame) and narrows down: a stray far-away item or an invisible one makes the start window
    much larger than the ink, and one coarse pass would then place the ink only roughly."""
    box = start
    for _ in range(passes):
        if box is None:
            return None
        window, size = frame_for(box, 1024, margin=0.1)
        b = mask_box(ink_mask(render(window, size, "coarse")))
        if b is None:
            return None
        x0, y0, x1, y1 = window
        ux, uy = (x1 - x0) / size[0], (y1 - y0) / size[1]
        new = (
            x0 + (b[0] - 1) * ux,
            y1 - (b[3] + 1) * uy,
            x0 + (b[2] + 1) * ux,
            y1 - (b[1] - 1) * uy,
        )
        if box is not start and all(abs(n - o) <= 2 * ux for n, o in zip(new, box)):
            return new
        box = new
    return box


def frame_for(box, long_side, margin=MARGIN):
    """A window in drawing units around `box` and its pixel size, same scale on both axes."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    span = max(w, h)
    if span <= 0:
        span = max(abs(x0), abs(y0), 1.0) * 1e-3 or 1.0
    pad = span * margin
    x0, y0, x1, y1 = x0 - pad, y0 - pad, x1 + pad, y1 + pad
    w, h = x1 - x0, y1 - y0
    minimum = max(16, long_side // 20)
    if w >= h:
        pw = long_side
        ph = max(minimum, int(round(long_side * h / w)))
    else:
        ph = long_side
        pw = max(minimum, int(round(long_side * w / h)))
    # Widen the short side so that one pixel is the same length on both axes.
    unit = max(w / pw, h / ph)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    x0, x1 = cx - unit * pw / 2, cx + unit * pw / 2
    y0, y1 = cy - unit * ph / 2, cy + unit * ph / 2
    return (x0, y0, x1, y1), (pw, ph)


def write_pair(path, drawing_rgba, element_rgba, a, b, missing, extra):
    import numpy as np
    import matplotlib.image as mpimg

    def rgb8(img):
        img = np.asarray(img)
        if img.dtype != np.uint8:
            img = (img * 255).round().astype(np.uint8)
        if img.shape[-1] == 4:
            img = img[..., :3]
        return img

    h, w = a.shape
    overlay = np.full((h, w, 3), 255, np.uint8)
    overlay[a | b] = (0, 0, 0)
    overlay[missing] = (220, 0, 0)
    overlay[extra] = (0, 60, 230)
    gap = np.full((h, 6, 3), 180, np.uint8)
    mpimg.imsave(
        path,
        np.concatenate([rgb8(drawing_rgba), gap, rgb8(element_rgba), gap, overlay], axis=1),
    )


def measure_one(args):
    """Compare one drawing; returns a dict of FIELDS."""
    start = time.time()
    row = {k: "" for k in FIELDS}
    row["drawing"] = args.drawing
    with tempfile.TemporaryDirectory(prefix="ink_") as work:
        elmt = os.path.join(work, "x.elmt")
        svg = os.path.join(work, "x.svg")
        cmd = [args.quillmark, args.drawing, "--full", "--fit", "--svg=" + svg, "--output=" + elmt]
        if args.scale != 1.0:
            cmd.append("--scale=%r" % args.scale)
        run = subprocess.run(cmd, capture_output=True, timeout=args.timeout)
        if run.returncode != 0 or not os.path.exists(svg):
            last = (run.stderr or run.stdout).decode("utf-8", "replace").strip().splitlines()
            row["status"] = "refused"
            row["note"] = "exit %d: %s" % (run.returncode, last[-1][:120] if last else "")
            return row
        with open(svg, encoding="utf-8") as f:
            svg_text = strip_svg(f.read())
        if args.pens == "thin":
            svg_text = thin_pens(svg_text)
        if args.texts == "drop":
            svg_text = re.sub(r"<text\b.*?</text>\n?", "", svg_text, flags=re.S)

        try:
            fig, ax, dxf_box, row["kinds"] = draw_dxf(
                args.drawing, args.lineweights, args.texts == "keep"
            )
        except Exception as e:  # the renderer's own faults are the renderer's, not ours
            row["status"] = "unrendered"
            row["note"] = ("%s: %s" % (type(e).__name__, e))[:160]
            return row

        s = args.scale

        def render_element(window, size, tag):
            x0, y0, x1, y1 = window  # element (x, y) = drawing (X, -Y) * scale
            view = (x0 * s, -y1 * s, (x1 - x0) * s, (y1 - y0) * s)
            return svg_pixels(svg_text, view, size, work, tag)

        def render_drawing(window, size, tag):
            return dxf_pixels(fig, ax, window, size)

        view = svg_view_box(svg_text)
        elm_start = None
        if view is not None:
            vx, vy, vw, vh = view
            elm_start = (vx / s, -(vy + vh) / s, (vx + vw) / s, -vy / s)
        elm_box = ink_box(render_element, elm_start)
        dxf_box = ink_box(render_drawing, dxf_box)
        box = union_box(dxf_box, elm_box)
        if box is None:
            row.update(status="ok", verdict="same", missing_pct="0.00", extra_pct="0.00")
            row["drawing_ink_px"] = row["element_ink_px"] = 0
            row["note"] = "nothing drawn on either side"
            row["seconds"] = "%.2f" % (time.time() - start)
            return row
        window, size = frame_for(box, args.size)
        x0, y0, x1, y1 = window
        drawing_rgba = dxf_pixels(fig, ax, window, size)
        element_rgba = svg_pixels(
            svg_text, (x0 * s, -y1 * s, (x1 - x0) * s, (y1 - y0) * s), size, work, "fine"
        )

    a = ink_mask(drawing_rgba)
    b = ink_mask(element_rgba)
    na, nb = int(a.sum()), int(b.sum())
    missing_mask = a & ~dilate(b, args.tolerance)
    extra_mask = b & ~dilate(a, args.tolerance)
    missing = missing_mask.sum() * 100.0 / na if na else 0.0
    extra = extra_mask.sum() * 100.0 / nb if nb else 0.0
    row.update(
        status="ok",
        verdict="same" if missing < args.threshold and extra < args.threshold else "differ",
        missing_pct="%.2f" % missing,
        extra_pct="%.2f" % extra,
        drawing_ink_px=na,
        element_ink_px=nb,
        width_px=size[0],
        height_px=size[1],
    )
    if args.pairs:
        stem = os.path.splitext(os.path.basename(args.drawing))[0]
        write_pair(
            os.path.join(args.pairs, stem + ".png"),
            drawing_rgba, element_rgba, a, b, missing_mask, extra_mask
        )
    row["seconds"] = "%.2f" % (time.time() - start)
    return row


# ---------------------------------------------------------------------------------------------
# Driver: a pool of worker processes, one drawing each, each under its own timeout


def worker_command(args, drawing):
    cmd = [
        sys.executable,
        os.path.abspath(__file__),
        args.quillmark,
        drawing,
        "--one",
        "--size=%d" % args.size,
        "--tolerance=%d" % args.tolerance,
        "--threshold=%r" % args.threshold,
        "--scale=%r" % args.scale,
        "--timeout=%r" % args.timeout,
        "--pens=" + args.pens,
        "--texts=" + args.texts,
    ]
    if args.lineweights:
        cmd.append("--lineweights")
    if args.pairs:
        cmd.append("--pairs=" + args.pairs)
    return cmd


def run_worker(args, drawing):
    start = time.time()
    row = {k: "" for k in FIELDS}
    row["drawing"] = drawing
    try:
        proc = subprocess.Popen(
            worker_command(args, drawing),
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            start_new_session=True,
        )
        try:
            out, err = proc.communicate(timeout=args.timeout * 2 + 30)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.communicate()
            row.update(status="timeout", note="no result within the time allowed")
            return row
        lines = out.decode("utf-8", "replace").strip().splitlines()
        if proc.returncode == 0 and lines:
            return json.loads(lines[-1])
        tail = err.decode("utf-8", "replace").strip().splitlines()
        row.update(status="error", note=(tail[-1] if tail else "exit %d" % proc.returncode)[:160])
    finally:
        if not row.get("seconds"):
            row["seconds"] = "%.2f" % (time.time() - start)
    return row


def collect(paths, sample, seed):
    """The drawings named and those in the folders named; --sample draws from each folder."""
    files = []
    for p in paths:
        if os.path.isdir(p):
            found = sorted(
                os.path.join(root, n)
                for root, _, names in os.walk(p)
                for n in names
                if n.lower().endswith((".dxf", ".dxb"))
            )
            if sample and sample < len(found):
                found = sorted(random.Random(seed).sample(found, sample))
            files += found
        else:
            files.append(p)
    return sorted(set(files))


def summary(rows, threshold):
    ok = [r for r in rows if r["status"] == "ok"]
    same = [r for r in ok if r["verdict"] == "same"]
    others = {}
    for r in rows:
        if r["status"] != "ok":
            others[r["status"]] = others.get(r["status"], 0) + 1
    lines = ["drawings: %d, compared: %d" % (len(rows), len(ok))]
    if others:
        lines.append("not compared: " + ", ".join("%s %d" % kv for kv in sorted(others.items())))
    if ok:
        miss = [float(r["missing_pct"]) for r in ok]
        extra = [float(r["extra_pct"]) for r in ok]
        lines.append(
            "same (both below %g %%): %d of %d (%.1f %%)"
            % (threshold, len(same), len(ok), 100.0 * len(same) / len(ok))
        )
        lines.append(
            "mean missing %.2f %%, mean extra %.2f %%; median missing %.2f %%, median extra %.2f %%"
            % (
                sum(miss) / len(miss),
                sum(extra) / len(extra),
                sorted(miss)[len(miss) // 2],
                sorted(extra)[len(extra) // 2],
            )
        )
        worst = sorted(ok, key=lambda r: -max(float(r["missing_pct"]), float(r["extra_pct"])))
        worst = [r for r in worst if r["verdict"] != "same"][:10]
        if worst:
            lines.append("worst:")
        for r in worst:
            lines.append(
                "  %6s missing %6s extra  %s" % (r["missing_pct"], r["extra_pct"], r["drawing"])
            )
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("quillmark", help="path to the quillmark binary")
    ap.add_argument("paths", nargs="+", help="drawings or folders of drawings")
    ap.add_argument("--sample", type=int, default=0, help="compare N drawings drawn at random")
    ap.add_argument("--seed", type=int, default=1, help="seed of --sample (1)")
    ap.add_argument("--size", type=int, default=800, help="long side of the frame in pixels (800)")
    ap.add_argument("--tolerance", type=int, default=2, help="dilation radius in pixels (2)")
    ap.add_argument("--threshold", type=float, default=2.0, help="'same' below this %% (2)")
    ap.add_argument("--scale", type=float, default=1.0, help="passed on as --scale (1)")
    ap.add_argument(
        "--pens",
        choices=("editor", "thin"),
        default="editor",
        help="the element's pens as the editor draws them (editor), or all one pixel (thin)",
    )
    ap.add_argument(
        "--texts",
        choices=("keep", "drop"),
        default="keep",
        help="leave the texts out on both sides (drop) to see the geometry alone",
    )
    ap.add_argument("--lineweights", action="store_true", help="draw the drawing's line weights")
    ap.add_argument("--timeout", type=float, default=60, help="seconds per drawing step (60)")
    ap.add_argument("--jobs", type=int, default=4, help="drawings at once (4)")
    ap.add_argument("--pairs", help="write drawing | element | overlay PNGs to this folder")
    ap.add_argument("--csv", help="write the CSV here instead of standard output")
    ap.add_argument("--one", action="store_true", help=argparse.SUPPRESS)
    args = ap.parse_args()
    if args.scale <= 0:
        ap.error("--scale must be above 0")
    if args.pairs:
        os.makedirs(args.pairs, exist_ok=True)

    if args.one:
        args.drawing = args.paths[0]
        try:
            row = measure_one(args)
        except subprocess.TimeoutExpired:
            row = {k: "" for k in FIELDS}
            row.update(drawing=args.drawing, status="timeout", note="quillmark took too long")
        print(json.dumps(row))
        return 0

    files = collect(args.paths, args.sample, args.seed)
    if not files:
        ap.error("no drawings found")
    out = open(args.csv, "w", newline="") if args.csv else sys.stdout
    writer = csv.DictWriter(out, fieldnames=FIELDS, lineterminator="\n")
    writer.writeheader()
    rows = []
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for row in pool.map(lambda d: run_worker(args, d), files):
            writer.writerow(row)
            out.flush()
            rows.append(row)
    if args.csv:
        out.close()
    print(summary(rows, args.threshold), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
