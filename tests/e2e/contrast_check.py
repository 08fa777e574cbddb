#!/usr/bin/env python3
"""Text contrast in a screenshot, measured from its pixels alone.

  contrast_check.py IMAGE.ppm X0 X1 [MIN_BANDS]

Looks at the vertical strip of columns X0..X1 of a binary PPM (P6), splits it
into horizontal bands of one background colour (the most common colour of
each pixel row), and in every band tall enough for a line of text takes the
pixels that stand out from the background as ink. Lines that cross a whole
band or run long (grid lines, a cursor frame) are not ink. The ink's colour
is the most common colour among its strongest third. Prints one line per text
band: "y0-y1 background text ratio". Fails when a band's ratio is below 4.5:1
or fewer than MIN_BANDS text bands were found.
"""
import sys
from collections import Counter


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return width, height, lambda x, y: tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])


def luminance(c):
    def linear(v):
        s = v / 255.0
        return s / 12.92 if s <= 0.04045 else ((s + 0.055) / 1.055) ** 2.4
    r, g, b = c
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def main():
    path, x0, x1 = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    min_bands = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    width, height, at = read_ppm(path)
    x1 = min(x1, width - 1)
    rows = [[at(x, y) for x in range(x0, x1 + 1)] for y in range(height)]
    dominant = [Counter(row).most_common(1)[0][0] for row in rows]

    bands = []
    start = 0
    for y in range(1, height + 1):
        if y == height or dominant[y] != dominant[start]:
            bands.append((start, y - 1, dominant[start]))
            start = y
    failed = False
    found = 0
    for y0, y1, background in bands:
        tall = y1 - y0 + 1
        if tall < 8:
            continue
        stands_out = [[ratio(p, background) >= 1.3 for p in rows[y]] for y in range(y0, y1 + 1)]
        # Lines across the whole band (grid lines, a frame's sides) and long
        # horizontal runs (a frame's top and bottom) are drawing, not text.
        columns = len(stands_out[0])
        line_columns = {x for x in range(columns) if sum(r[x] for r in stands_out) >= 0.8 * tall}
        ink = []
        for dy, row in enumerate(stands_out):
            x = 0
            while x < columns:
                if not row[x]:
                    x += 1
                    continue
                run_end = x
                while run_end < columns and row[run_end]:
                    run_end += 1
                if run_end - x < 20:
                    ink.extend(rows[y0 + dy][i] for i in range(x, run_end) if i not in line_columns)
                x = run_end
        if len(ink) < 15:
            continue
        ink.sort(key=lambda p: ratio(p, background))
        strongest = ink[len(ink) * 2 // 3:]
        text = Counter(strongest).most_common(1)[0][0]
        r = ratio(background, text)
        found += 1
        print("%d-%d #%02x%02x%02x #%02x%02x%02x %.2f" % ((y0, y1) + background + text + (r,)))
        if r < 4.5:
            failed = True
    if found < min_bands:
        print(f"only {found} text bands, expected at least {min_bands}")
        failed = True
    sys.exit(1 if failed else 0)


main()
