#!/usr/bin/env python3
"""Draws the program's icon: one 256 x 256 PNG image inside an .ico file for Windows, or the
PNG alone for the desktop's icon theme.

A dark blue rounded square with a white paper plane. Usage: make_windows_icon.py OUT.ico|OUT.png
"""
import struct
import sys
import zlib

SIZE = 256


def inside_triangle(x, y, a, b, c):
    def side(p, q, r):
        return (r[0] - q[0]) * (p[1] - q[1]) - (r[1] - q[1]) * (p[0] - q[0])
    d1, d2, d3 = side((x, y), a, b), side((x, y), b, c), side((x, y), c, a)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def pixel(x, y):
    radius, margin = 48, 8
    lo, hi = margin + radius, SIZE - margin - radius
    cx, cy = min(max(x, lo), hi), min(max(y, lo), hi)
    if (x - cx) ** 2 + (y - cy) ** 2 > radius ** 2:
        return (0, 0, 0, 0)
    # the plane: a large wing and a folded lower half
    if inside_triangle(x, y, (60, 130), (200, 64), (110, 150)):
        return (255, 255, 255, 255)
    if inside_triangle(x, y, (110, 150), (200, 64), (140, 200)):
        return (200, 214, 236, 255)
    shade = 40 + (y * 40) // SIZE
    return (16, 34, shade + 60, 255)


def png():
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def ico(image):
    # one entry; 0 in width and height means 256
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(image), 6 + 16) + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(png() if sys.argv[1].endswith(".png") else ico(png()))
