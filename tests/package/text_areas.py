#!/usr/bin/env python3
"""Compares the text of two screenshots of one screen.

usage: text_areas.py WITH_TEXT WITHOUT_TEXT CANDIDATE [TOLERANCE]

WITH_TEXT and WITHOUT_TEXT are the screen drawn from the build tree with its faces and with none:
the pixels where they differ are the screen's text areas. CANDIDATE (the installed game's shot)
must match WITH_TEXT there: at most TOLERANCE (default 0.02) of the text pixels may differ by more
than a small step of colour. Exits 1 with one line when it does not.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {2: 3, 6: 4, 0: 1, 4: 2}.get(colour)
            if depth != 8 or channels is None or interlace:
                sys.exit(f"{path}: only 8-bit non-interlaced grey or RGB(A) PNGs are read")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b, c = prev[i], prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def pixels(image):
    width, height, channels, rows = image
    shown = min(channels, 3)
    return [tuple(row[x * channels:x * channels + shown]) for row in rows for x in range(width)]


def differs(a, b, step=24):
    return max(abs(p - q) for p, q in zip(a, b)) > step


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    images = [read_png(p) for p in sys.argv[1:4]]
    tolerance = float(sys.argv[4]) if len(sys.argv) == 5 else 0.02
    sizes = {(i[0], i[1]) for i in images}
    if len(sizes) != 1:
        print(f"text_areas: the screenshots differ in size: {sorted(sizes)}")
        return 1
    with_text, without_text, candidate = (pixels(i) for i in images)
    text = [i for i, (a, b) in enumerate(zip(with_text, without_text)) if differs(a, b)]
    if len(text) < len(with_text) // 500:
        print(f"text_areas: the reference shows almost no text ({len(text)} pixels): nothing to compare")
        return 1
    wrong = sum(1 for i in text if differs(with_text[i], candidate[i]))
    share = wrong / len(text)
    print(f"text_areas: {len(text)} text pixels, {wrong} differ ({share:.2%}; tolerance {tolerance:.0%})")
    return 0 if share <= tolerance else 1


if __name__ == "__main__":
    sys.exit(main())
