#!/usr/bin/env python3
"""Small drawings that cost the full conversion far more than their size: curves whose
sampling explodes and hatches of very many paths.

    gen_bombs.py bulge OUT.dxf [VERTICES]        one LWPOLYLINE, every segment a huge bulge
    gen_bombs.py bulge-array OUT.dxf [COPIES]    a block of a few such segments, MINSERT copies
    gen_bombs.py hatch-paths OUT.dxf [PATHS]     one HATCH of square paths side by side
    gen_bombs.py hatch-nested OUT.dxf [PATHS]    one HATCH of concentric square paths

The same arguments always give the same bytes.
"""
import sys


def header():
    return ["0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC"]


def entities(body):
    return ["0", "SECTION", "2", "ENTITIES"] + body + ["0", "ENDSEC"]


def blocks(body):
    return ["0", "SECTION", "2", "BLOCKS"] + body + ["0", "ENDSEC"]


def lwpolyline(points, bulge, closed=False):
    out = ["0", "LWPOLYLINE", "8", "0", "90", str(len(points)), "70", "1" if closed else "0"]
    for x, y in points:
        out += ["10", str(x), "20", str(y), "42", str(bulge)]
    return out


def bulge(vertices):
    # A bulge of 1e6 is an arc of nearly a whole turn whose radius is 250,000 times its chord.
    points = [(i % 100, i // 100) for i in range(vertices)]
    return header() + entities(lwpolyline(points, 1e6))


def bulge_array(copies):
    side = max(1, int(copies ** 0.5))
    block = ["0", "BLOCK", "8", "0", "2", "B", "70", "0", "10", "0", "20", "0", "3", "B"]
    block += lwpolyline([(0, 0), (1, 0), (1, 1), (0, 1)], 1e4, True)
    block += ["0", "ENDBLK", "8", "0"]
    insert = ["0", "INSERT", "8", "0", "2", "B", "10", "0", "20", "0",
              "70", str(side), "71", str(side), "44", "2", "45", "2"]
    return header() + blocks(block) + entities(insert)


def hatch(paths):
    out = ["0", "HATCH", "8", "0", "10", "0", "20", "0", "30", "0", "2", "SOLID", "70", "1",
           "71", "0", "91", str(len(paths))]
    for ring in paths:
        out += ["92", "2", "72", "0", "73", "1", "93", str(len(ring))]
        for x, y in ring:
            out += ["10", str(x), "20", str(y)]
        out += ["97", "0"]
    out += ["75", "0", "76", "1", "98", "0"]
    return out


def square(x, y, side):
    return [(x, y), (x + side, y), (x + side, y + side), (x, y + side)]


def hatch_paths(count):
    side = max(1, int(count ** 0.5))
    return header() + entities(hatch([square(2 * (i % side), 2 * (i // side), 1)
                                      for i in range(count)]))


def hatch_nested(count):
    return header() + entities(hatch([square(-i, -i, 2 * i + 1) for i in range(count)]))


def main():
    mode, path = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else None
    make = {"bulge": (bulge, 1000), "bulge-array": (bulge_array, 10000),
            "hatch-paths": (hatch_paths, 200000), "hatch-nested": (hatch_nested, 20000)}
    function, default = make[mode]
    lines = function(count or default) + ["0", "EOF"]
    with open(path, "w", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
