#!/usr/bin/env python3
"""Times the converter against the floor program and the parse-only peer; prints one table.

Called by bench/run.sh after the Release build. Environment:
  BENCH_SIZES  sizes in MB to run, default "1 10 100 300"
  BENCH_RUNS   timed runs per case, default 15 below 10 MB, 5 up to 300 MB, 3 from there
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


def generate(size_mb):
    """Generates the drawing of this size once; the generator is deterministic."""
    stem = os.path.join(DATA, f"draw_{size_mb:g}")
    text, binary = stem + ".dxf", stem + ".bin.dxf"
    stamp = stem + ".stamp"
    # Keyed by the generator's source, so any build of the same generator reuses the files.
    with open(os.path.join(ROOT, "bench", "gen_dxf.cpp"), "rb") as f:
        version = hashlib.sha1(f.read()).hexdigest()
    if not (os.path.exists(stamp) and open(stamp).read() == version
            and os.path.exists(text) and os.path.exists(binary)):
        subprocess.run([GEN, str(int(size_mb * MB)), text, binary], check=True)
        with open(stamp, "w") as f:
            f.write(version)
    return text, binary


def timed(cmd, stdout=subprocess.DEVNULL):
    """One run under /usr/bin/time -v: wall seconds, peak RSS bytes, exit status."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as t:
        start = time.perf_counter()
        rc = subprocess.run(["/usr/bin/time", "-v", "-o", t.name] + cmd, stdout=stdout,
                            stderr=subprocess.DEVNULL).returncode
        wall = time.perf_counter() - start
        rss = 0
        for line in t.read().splitlines():
            if "Maximum resident set size" in line:
                rss = int(line.split(":")[1]) * 1024
    return wall, rss, rc


def direct(cmd):
    """One run spawned directly (no time wrapper): wall seconds and exit status."""
    start = time.perf_counter()
    pid = os.posix_spawn(cmd[0], cmd, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                       (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    _, status = os.waitpid(pid, 0)
    wall = time.perf_counter() - start
    return wall, os.waitstatus_to_exitcode(status)


def measure(cmd, runs):
    """Median wall time of directly spawned runs, and the peak RSS from a run under
    /usr/bin/time -v. The wrapper, its output file and the extra process add about 3 ms to a
    run here, which would be a sixth of the 1 MB drawing's time; and a directly spawned
    child's own peak counts the spawning interpreter's pages, so each figure comes from the
    way that measures it."""
    _, rss, rc = timed(cmd)  # also the warm-up: page cache, dynamic loader
    walls, rcs = [], {rc}
    for _ in range(runs):
        w, rc = direct(cmd)
        walls.append(w)
        rcs.add(rc)
    return statistics.median(walls), rss, rcs


def elmt_of(path):
    return path[:-4] + ".elmt"


rows = []
file_rates = {}  # input MB/s of the file-mode conversion, by size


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
    for size in sizes:
        default_runs = 15 if size < 10 else 3 if size >= 300 else 5
        runs = int(os.environ.get("BENCH_RUNS", default_runs))
        text, binary = generate(size)
        in_t, in_b = os.path.getsize(text), os.path.getsize(binary)
        label = f"{size:g} MB"
        floor_out = os.path.join(DATA, "floor.out")
        fw, fr, frc = measure([FLOOR, text, floor_out], runs)
        floor_bytes = os.path.getsize(floor_out)
        os.remove(floor_out)
        row(label, "floor", in_t, floor_bytes, fw, fr, fw, frc)
        if have_peer:
            w, r, rc = measure([PEER, text], runs)
            row(label, "peer (parse only)", in_t, 0, w, r, fw, rc)
        w, r, rc = measure([QM, text], runs)
        file_rates[label] = in_t / MB / w
        out_t = os.path.getsize(elmt_of(text)) if os.path.exists(elmt_of(text)) else 0
        row(label, "quillmark file", in_t, out_t, w, r, fw, rc, f"out {out_t / MB:.1f} MB")
        w, r, rc = measure([QM, text, "-v"], runs)
        row(label, "quillmark -v", in_t, out_t, w, r, fw, rc)
        w, r, rc = measure([QM, binary], runs)
        out_b = os.path.getsize(elmt_of(binary)) if os.path.exists(elmt_of(binary)) else 0
        row(label, "quillmark binary", in_b, out_b, w, r, fw, rc,
            f"in {in_b / MB:.1f} MB")
        for p in (elmt_of(text), elmt_of(binary)):
            if os.path.exists(p):
                os.remove(p)

    # Fixed costs: a small symbol against cat, spawned directly, many runs.
    text, binary = generate(0.001)
    small = os.path.getsize(text)
    runs = int(os.environ.get("BENCH_SMALL_RUNS", "200"))
    cw, cr, crc = measure(["/bin/cat", text], runs)
    rows.append([f"{small} B", "cat", f"{cw * 1000:.2f}", "", "", f"{cr / MB:.1f}", "", ""])
    w, r, rc = measure([QM, text], runs)
    rows.append([f"{small} B", "quillmark file", f"{w * 1000:.2f}", "", f"{w / cw:.2f} x cat",
                 f"{r / MB:.1f}", "", "" if rc == {0} else f"exit {sorted(rc)}"])
    w, r, rc = measure([QM, text, "-v"], runs)
    rows.append([f"{small} B", "quillmark -v", f"{w * 1000:.2f}", "", f"{w / cw:.2f} x cat",
                 f"{r / MB:.1f}", "", "" if rc == {0} else f"exit {sorted(rc)}"])
    if os.path.exists(elmt_of(text)):
        os.remove(elmt_of(text))

    head = ["input", "program", "median ms", "MB/s", "x floor", "peak RSS MB",
            "RSS/(in+out)", "note"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for r in rows:
        print("| " + " | ".join(r) + " |")
    if len(file_rates) > 1:
        mean = statistics.mean(file_rates.values())
        parts = [f"{size} {rate:.0f} MB/s ({(rate / mean - 1) * 100:+.0f} %)"
                 for size, rate in file_rates.items()]
        print()
        print(f"Time per MB, file mode: {'; '.join(parts)} against their mean of {mean:.0f} MB/s;"
              f" fastest / slowest {max(file_rates.values()) / min(file_rates.values()):.2f}")


if __name__ == "__main__":
    sys.exit(main())
