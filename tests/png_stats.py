#!/usr/bin/env python3
"""Prints what a PNG picture holds: "WIDTH HEIGHT COLOURS DARK".

COLOURS is how many distinct colours its pixels have (up to 1000), DARK the
thousandths of its pixels whose every channel is below 100, as text is. It
reads the PNG itself (8 bits a channel, RGB or RGBA, not interlaced), with
zlib from Python's standard library.

Usage: png_stats.py FILE.png
"""
import struct
import sys
import zlib


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG file")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit("a PNG of another kind: depth %d, colour type %d" % (depth, colour))
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    colours, dark, at = set(), 0, 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        for x in range(0, stride, channels):
            pixel = bytes(line[x:x + 3])
            if len(colours) < 1000:
                colours.add(pixel)
            if max(pixel) < 100:
                dark += 1
        previous = line
    print(width, height, len(colours), dark * 1000 // (width * height))


if __name__ == "__main__":
    main(sys.argv[1])
