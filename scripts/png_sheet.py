#!/usr/bin/env python3
"""Small pictures and a contact sheet from the game's screenshots, with Python's standard library.

    png_sheet.py shrink IN.png OUT.png FACTOR         every FACTOR x FACTOR block averaged
    png_sheet.py sheet OUT.png COLUMNS IN.png...      the pictures in a grid, row by row

Reads the 8-bit RGB or RGBA PNGs the game writes (any filter, no interlace) and writes RGB PNGs.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA without interlace")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def shrink(rows, k):
    out = []
    for y in range(0, len(rows) - k + 1, k):
        line = []
        for x in range(0, len(rows[0]) - k + 1, k):
            s = [0, 0, 0]
            for dy in range(k):
                for px in rows[y + dy][x:x + k]:
                    s[0] += px[0]
                    s[1] += px[1]
                    s[2] += px[2]
            n = k * k
            line.append((s[0] // n, s[1] // n, s[2] // n))
        out.append(line)
    return out


def sheet(pictures, columns, gap=6):
    w = max(len(p[0]) for p in pictures)
    h = max(len(p) for p in pictures)
    rows_of = (len(pictures) + columns - 1) // columns
    grey = (40, 40, 44)
    out = [[grey] * (columns * (w + gap) + gap) for _ in range(rows_of * (h + gap) + gap)]
    for i, p in enumerate(pictures):
        ox, oy = gap + (i % columns) * (w + gap), gap + (i // columns) * (h + gap)
        for y, row in enumerate(p):
            out[oy + y][ox:ox + len(row)] = row
    return out


def main(argv):
    if len(argv) == 4 and argv[0] == "shrink":
        write_png(argv[2], shrink(read_png(argv[1]), int(argv[3])))
    elif len(argv) >= 4 and argv[0] == "sheet":
        write_png(argv[1], sheet([read_png(p) for p in argv[3:]], int(argv[2])))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
