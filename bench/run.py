#!/usr/bin/env python3
"""Times the converter against the floor program and the parse-only peer; prints one table.

Called by bench/run.sh after the Release build. With the argument "splines" it prints instead
the table of the costliest 1 MB SPLINE drawings against the ordinary 1 MB drawing; with "full"
the table of the full conversion (--full): the 100 MB drawing against its default run, and the
block-heavy drawing against the floor of an input the size of its output.
Environment:
  BENCH_SIZES  sizes in MB to run, default "1 10 100 300"
  BENCH_BASELINE  another build's quillmark; its file-mode run joins each size's rounds, so
               that a change is measured side by side with what it replaces
  BENCH_RUNS   timed runs per case, default 15 below 10 MB, 7 below 300 MB, 3 from there;
               5 for the spline table
"""
import hashlib
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("BENCH_BUILD", os.path.join(ROOT, "build-bench"))
DATA = os.path.join(ROOT, "bench", "data")
QM = os.path.join(BUILD, "quillmark")
GEN = os.path.join(BUILD, "bench", "gen_dxf")
FLOOR = os.path.join(BUILD, "bench", "floor")
PEER = os.path.join(BUILD, "bench", "peer_dxflib")
MB = 1_000_000


def made(stamp, outputs, args):
    """Runs the generator with these arguments unless its outputs are there already; the
    generator is deterministic, so the stamp keys them by its source, and any build of the
    same generator reuses the files."""
    with open(os.path.join(ROOT, "bench", "gen_dxf.cpp"), "rb") as f:
        version = hashlib.sha1(f.read()).hexdigest()
    if not (os.path.exists(stamp) and open(stamp).read() == version
            and all(os.path.exists(path) for path in outputs)):
        subprocess.run([GEN] + args, check=True)
        with open(stamp, "w") as f:
            f.write(version)


def generate(size_mb):
    """Generates the drawing of this size once."""
    stem = os.path.join(DATA, f"draw_{size_mb:g}")
    text, binary = stem + ".dxf", stem + ".bin.dxf"
    made(stem + ".stamp", [text, binary], [str(int(size_mb * MB)), text, binary])
    return text, binary


def peak_rss(cmd):
    """One run under /usr/bin/time -v: peak RSS bytes and exit status."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as t:
        rc = subprocess.run(["/usr/bin/time", "-v", "-o", t.name] + cmd,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        rss = 0
        for line in t.read().splitlines():
            if "Maximum resident set size" in line:
                rss = int(line.split(":")[1]) * 1024
    return rss, rc


def direct(cmd):
    """One run spawned directly (no time wrapper): wall seconds and exit status."""
    start = time.perf_counter()
    pid = os.posix_spawn(cmd[0], cmd, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                       (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    _, status = os.waitpid(pid, 0)
    wall = time.perf_counter() - start
    return wall, os.waitstatus_to_exitcode(status)


def measure_all(cases, rounds):
    """Times every case in interleaved rounds, so that a slower spell of the shared machine
    falls on all sizes and programs alike rather than on whichever ran then. Each case first
    runs once under /usr/bin/time -v, for its peak RSS and as the warm-up (page cache, dynamic
    loader); the timed runs are spawned directly: the wrapper, its output file and the extra
    process add about 3 ms to a run here, a sixth of the 1 MB drawing's time, and a directly
    spawned child's own peak counts the spawning interpreter's pages."""
    def clear(case):
        for path in case.get("fresh", ()):
            if os.path.exists(path):
                os.remove(path)

    for case in cases:
        clear(case)
        case["rss"], rc = peak_rss(case["cmd"])
        case["rcs"] = {rc}
        case["walls"] = []
    for r in range(rounds):
        for case in cases:
            # A case with fewer runs than there are rounds takes every k-th round.
            if (r * case["runs"]) // rounds != ((r + 1) * case["runs"]) // rounds:
                clear(case)
                w, rc = direct(case["cmd"])
                case["walls"].append(w)
                case["rcs"].add(rc)
    for case in cases:
        case["wall"] = statistics.median(case["walls"])


def elmt_of(path):
    return path[:-4] + ".elmt"


rows = []


def row(size, what, in_bytes, out_bytes, wall, rss, floor_wall, rcs, note=""):
    ok = rcs == {0}
    rows.append([
        size, what,
        f"{wall * 1000:.1f}" if wall < 10 else f"{wall * 1000:.0f}",
        f"{in_bytes / MB / wall:.0f}",
        f"{wall / floor_wall:.2f}" if floor_wall else "",
        f"{rss / MB:.1f}",
        f"{rss / (in_bytes + out_bytes):.2f}" if in_bytes + out_bytes else "",
        (note + ("" if ok else f" exit {sorted(rcs)}")).strip(),
    ])


def main():
    sizes = [float(s) for s in os.environ.get("BENCH_SIZES", "1 10 100 300").split()]
    os.makedirs(DATA, exist_ok=True)
    have_peer = os.path.exists(PEER)
    cases = []

    def case(size, what, cmd, runs, in_bytes, **extra):
        cases.append(dict(size=size, what=what, cmd=cmd, runs=runs, in_bytes=in_bytes, **extra))

    for size in sizes:
        default_runs = 15 if size < 10 else 3 if size >= 300 else 7
        runs = int(os.environ.get("BENCH_RUNS", default_runs))
        text, binary = generate(size)
        in_t, in_b = os.path.getsize(text), os.path.getsize(binary)
        label = f"{size:g} MB"
        floor_out = os.path.join(DATA, f"floor_{size:g}.out")
        # Every program writes a new file, as when a library is converted the first time: the
        # output of the run before is deleted first, outside the timing. Replacing a file frees
        # its blocks, which this machine's file system (mounted with "discard") does with a
        # synchronous discard, 1.5 to 2 ms for the 1 MB drawing's element file; that is the
        # file system's cost, shown apart in the "replacing" row.
        case(label, "floor", [FLOOR, text, floor_out], runs, in_t, out=floor_out,
             fresh=[floor_out])
        case(label, "quillmark file", [QM, text], runs, in_t, out=elmt_of(text), show_out=True,
             fresh=[elmt_of(text)])
        baseline = os.environ.get("BENCH_BASELINE")
        if baseline:
            case(label, "baseline file", [baseline, text], runs, in_t, out=elmt_of(text),
                 fresh=[elmt_of(text)])
        case(label, "quillmark file, replacing", [QM, text], runs, in_t, out=elmt_of(text))
        case(label, "quillmark -v", [QM, text, "-v"], runs, in_t, out=elmt_of(text))
        case(label, "quillmark binary", [QM, binary], runs, in_b, out=elmt_of(binary),
             show_in=True, fresh=[elmt_of(binary)])
        # The conversions run right after the floor in each round, the slow peer after them.
        if have_peer:
            case(label, "peer (parse only)", [PEER, text], runs, in_t)

    # Fixed costs: a small symbol against cat, many runs.
    text, _ = generate(0.001)
    small = os.path.getsize(text)
    small_runs = int(os.environ.get("BENCH_SMALL_RUNS", "200"))
    case("small", "cat", ["/bin/cat", text], small_runs, small)
    case("small", "quillmark file", [QM, text], small_runs, small, out=elmt_of(text),
         fresh=[elmt_of(text)])
    case("small", "quillmark -v", [QM, text, "-v"], small_runs, small)

    measure_all(cases, max(c["runs"] for c in cases))

    floors = {c["size"]: c["wall"] for c in cases if c["what"] == "floor"}
    file_runs = {}  # size label: (input MB, wall seconds) of the file-mode conversion
    cat_wall = next(c["wall"] for c in cases if c["size"] == "small" and c["what"] == "cat")
    for c in cases:
        wall, rss, rcs = c["wall"], c["rss"], c["rcs"]
        failed = "" if rcs == {0} else f"exit {sorted(rcs)}"
        if c["size"] == "small":
            ratio = f"{wall / cat_wall:.2f} x cat" if c["what"] != "cat" else ""
            rows.append([f"{small} B", c["what"], f"{wall * 1000:.2f}", "", ratio,
                         f"{rss / MB:.1f}", "", failed])
            continue
        out_bytes = os.path.getsize(c["out"]) if "out" in c and os.path.exists(c["out"]) else 0
        note = f"out {out_bytes / MB:.1f} MB" if c.get("show_out") else ""
        if c.get("show_in"):
            note = f"in {c['in_bytes'] / MB:.1f} MB"
        if c["what"] == "quillmark file":
            file_runs[c["size"]] = (c["in_bytes"] / MB, wall)
        row(c["size"], c["what"], c["in_bytes"], out_bytes, wall, rss, floors[c["size"]], rcs,
            note)
    for c in cases:
        if "out" in c and os.path.exists(c["out"]):
            os.remove(c["out"])

    head = ["input", "program", "median ms", "MB/s", "x floor", "peak RSS MB",
            "RSS/(in+out)", "note"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for r in rows:
        print("| " + " | ".join(r) + " |")
    if len(file_runs) > 1:
        rates = {size: mb / wall for size, (mb, wall) in file_runs.items()}
        mean = statistics.mean(rates.values())
        parts = [f"{size} {rate:.0f} MB/s ({(rate / mean - 1) * 100:+.0f} %)"
                 for size, rate in rates.items()]
        print()
        print(f"Time per MB, file mode: {'; '.join(parts)} against their mean of {mean:.0f} MB/s;"
              f" fastest / slowest {max(rates.values()) / min(rates.values()):.2f}")
        # What each further MB costs between neighbouring sizes: the fixed part of a run (the
        # process's start and end) cancels out, so a cost that grew faster than the input
        # would show here as a rising figure.
        in_order = sorted(file_runs.values())
        steps = [f"{a:.0f} to {b:.0f} MB {(wb - wa) * 1000 / (b - a):.1f} ms"
                 for (a, wa), (b, wb) in zip(in_order, in_order[1:])]
        print(f"Each further MB, file mode: {'; '.join(steps)}")

# The costliest SPLINE drawings of 1 MB: (what, generator flag, degrees). The highest degree
# allowed, with coordinates of full length and with subnormal ones (the slowest arithmetic);
# the most splines a megabyte holds; and the two-spline drawing of the highest 16-bit degrees,
# which the degree limit now refuses.
MAX_DEGREE = 64
SPLINE_DRAWINGS = [
    (f"degree {MAX_DEGREE}", "--splines", [MAX_DEGREE]),
    (f"degree {MAX_DEGREE}, subnormal points", "--tiny-splines", [MAX_DEGREE]),
    ("degree 1", "--splines", [1]),
    ("degree 3, subnormal points", "--tiny-splines", [3]),
    ("degree 0, subnormal points", "--tiny-splines", [0]),
    ("degree 0, points near 1e-20", "--small-splines", [0]),
    ("degree 1, points near 1e-20", "--small-splines", [1]),
    ("degree 3, points near 1e-20", "--small-splines", [3]),
    ("degrees 32767 and 7200", "--splines", [32767, 7200]),
]


def generate_splines(flag, degrees):
    stem = os.path.join(DATA, "splines" + flag.replace("--", "_").replace("-splines", "") +
                        "_" + "_".join(map(str, degrees)))
    path = stem + ".dxf"
    made(stem + ".stamp", [path], [flag, str(MB), path] + [str(d) for d in degrees])
    return path


def spline_table():
    """Each drawing of SPLINE_DRAWINGS converted in file mode, against the ordinary 1 MB
    drawing of the main table, in the same interleaved rounds."""
    os.makedirs(DATA, exist_ok=True)
    runs = int(os.environ.get("BENCH_RUNS", "5"))
    ordinary, _ = generate(1)
    drawings = [("ordinary drawing", ordinary)] + [
        (what, generate_splines(flag, degrees)) for what, flag, degrees in SPLINE_DRAWINGS]
    cases = [dict(what=what, path=path, cmd=[QM, path], runs=runs, fresh=[elmt_of(path)])
             for what, path in drawings]
    measure_all(cases, runs)
    base = cases[0]["wall"]
    head = ["1 MB drawing", "input MB", "median ms", "x ordinary", "output MB", "peak RSS MB",
            "note"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for c in cases:
        out = elmt_of(c["path"])
        out_mb = os.path.getsize(out) / MB if os.path.exists(out) else 0
        note = "" if c["rcs"] == {0} else f"exit {sorted(c['rcs'])}"
        print(f"| {c['what']} | {os.path.getsize(c['path']) / MB:.2f} | {c['wall'] * 1000:.1f} | "
              f"{c['wall'] / base:.1f} | {out_mb:.1f} | {c['rss'] / MB:.1f} | {note} |")
        if os.path.exists(out):
            os.remove(out)


# The block-heavy drawing: one block of this many entities, inserted this many times.
BLOCK_ENTITIES, BLOCK_REFERENCES = 1000, 10000


def full_table():
    os.makedirs(DATA, exist_ok=True)
    runs = int(os.environ.get("BENCH_RUNS", "3"))
    text, _ = generate(100)
    heavy = os.path.join(DATA, f"blocks_{BLOCK_ENTITIES}x{BLOCK_REFERENCES}.dxf")
    made(heavy + ".stamp", [heavy], ["--blocks", str(BLOCK_ENTITIES), str(BLOCK_REFERENCES), heavy])
    # The floor's input: an ordinary drawing as large as the block-heavy drawing's element.
    subprocess.run([QM, heavy, "--full"], check=True, stdout=subprocess.DEVNULL)
    heavy_out = os.path.getsize(elmt_of(heavy))
    floor_in, _ = generate(round(heavy_out / MB))
    floor_out = os.path.join(DATA, "floor_full.out")
    cases = [
        dict(what="100 MB default", cmd=[QM, text], path=text, fresh=[elmt_of(text)]),
        dict(what="100 MB --full", cmd=[QM, text, "--full"], path=text, fresh=[elmt_of(text)]),
        dict(what="block-heavy --full", cmd=[QM, heavy, "--full"], path=heavy,
             fresh=[elmt_of(heavy)]),
        dict(what="floor, input of its output's size", cmd=[FLOOR, floor_in, floor_out],
             path=floor_in, out=floor_out, fresh=[floor_out]),
    ]
    for c in cases:
        c["runs"] = runs
    measure_all(cases, runs)
    walls = {c["what"]: c["wall"] for c in cases}
    head = ["case", "input MB", "output MB", "median ms", "ratio", "peak RSS MB", "note"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    ratios = {"100 MB --full": walls["100 MB --full"] / walls["100 MB default"],
              "block-heavy --full": walls["block-heavy --full"] /
              walls["floor, input of its output's size"]}
    for c in cases:
        out = c.get("out", elmt_of(c["path"]))
        out_mb = os.path.getsize(out) / MB if os.path.exists(out) else 0
        note = "" if c["rcs"] == {0} else f"exit {sorted(c['rcs'])}"
        ratio = ratios.get(c["what"])
        ratio_text = "" if ratio is None else (
            f"{ratio:.2f} x default" if c["what"].startswith("100") else f"{ratio:.2f} x floor")
        print(f"| {c['what']} | {os.path.getsize(c['path']) / MB:.1f} | {out_mb:.1f} | "
              f"{c['wall'] * 1000:.0f} | {ratio_text} | {c['rss'] / MB:.1f} | {note} |")
    for c in cases:
        out = c.get("out", elmt_of(c["path"]))
        if os.path.exists(out):
            os.remove(out)


if __name__ == "__main__":
    if sys.argv[1:] == ["full"]:
        sys.exit(full_table())
    if sys.argv[1:] == ["splines"]:
        sys.exit(spline_table())
    sys.exit(main())
