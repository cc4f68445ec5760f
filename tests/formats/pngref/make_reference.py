#!/usr/bin/python3
# Writes pngsuite.txt: what every PNG of ../shared/corpus/pngsuite not starting with
# "x" shows once loaded by Paxim's rules, with the pixels decoded by Pillow. Run once
# from the project's root:
#   /usr/bin/python3 tests/formats/pngref/make_reference.py
# Each line: name, bits in memory (8 for palette and gray files, 24 for true color),
# the number of colors (the palette's entries, or the gray levels the depth gives:
# 2, 4, 16 or 256; 0 for 24 bits), width, height and the FNV-1a 64-bit hash of the
# picture as red, green, blue bytes, top row first. Samples of 16 bits keep their
# high byte; transparency is composited over white after that:
# c' = (c * a + 255 * (255 - a) + 127) // 255.
import glob
import os
import struct
import sys

from PIL import Image

CORPUS = "../shared/corpus/pngsuite"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pngsuite.txt")


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def over_white(c, a):
    return (c * a + 255 * (255 - a) + 127) // 255


def chunks(path):
    data = open(path, "rb").read()
    pos = 8
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind.decode("latin-1"), data[pos + 8:pos + 8 + length]
        pos += 12 + length


def describe(path):
    ihdr = next(body for kind, body in chunks(path) if kind == "IHDR")
    depth, color_type = ihdr[8], ihdr[9]
    plte = next((body for kind, body in chunks(path) if kind == "PLTE"), b"")
    trns = next((body for kind, body in chunks(path) if kind == "tRNS"), None)
    im = Image.open(path)
    im.load()
    w, h = im.size
    out = bytearray()
    if color_type == 3:
        bits = 8
        colors = min(len(plte) // 3, 1 << depth)
        alpha = list(trns or b"")
        table = []
        for i in range(256):
            r, g, b = (plte[3 * i:3 * i + 3] + b"\0\0\0")[:3] if i < colors else (0, 0, 0)
            a = alpha[i] if i < len(alpha) else 255
            table.append(bytes(over_white(c, a) for c in (r, g, b)))
        indexes = im.tobytes() if im.mode == "P" else im.convert("P").tobytes()
        colors = max(colors, max(indexes) + 1)
        for i in indexes:
            out += table[i]
    elif color_type in (0, 4):
        bits = 8
        colors = (1 << depth) if color_type == 0 and depth < 8 else 256
        key = struct.unpack(">H", trns)[0] if color_type == 0 and trns and len(trns) == 2 else None
        if color_type == 4:
            la = im.convert("LA") if im.mode != "LA" else im
            data = la.tobytes()
            for i in range(0, len(data), 2):
                v = over_white(data[i], data[i + 1])
                out += bytes((v, v, v))
        else:
            px = im.getdata()
            for v in px:
                if im.mode in ("I", "I;16", "I;16B"):
                    value16 = v
                    v8 = v >> 8
                    clear = key is not None and value16 == key
                else:
                    # "1" and "L" modes hold the levels scaled to 0..255.
                    v8 = 255 if (im.mode == "1" and v) else v
                    level = v8 * ((1 << depth) - 1) // 255
                    clear = key is not None and level == key
                v8 = 255 if clear else v8
                out += bytes((v8, v8, v8))
    else:
        bits = 24
        colors = 0
        key = None
        if color_type == 2 and trns and len(trns) == 6:
            key16 = struct.unpack(">HHH", trns)
            if depth == 16:
                # Pillow keeps the high bytes only: the key must be told apart by them.
                assert all((k >> 8) == (k & 0xFF) for k in key16), path
                key = tuple(k >> 8 for k in key16)
            else:
                key = key16
        if color_type == 6:
            data = im.convert("RGBA").tobytes()
            for i in range(0, len(data), 4):
                a = data[i + 3]
                out += bytes(over_white(c, a) for c in data[i:i + 3])
        else:
            data = im.convert("RGB").tobytes()
            for i in range(0, len(data), 3):
                px = tuple(data[i:i + 3])
                out += b"\xff\xff\xff" if key is not None and px == key else bytes(px)
    assert len(out) == w * h * 3, path
    return "%d %d %d %d %016x" % (bits, colors, w, h, fnv1a64(out))


def main():
    files = sorted(f for f in glob.glob(os.path.join(CORPUS, "*.png")) if not os.path.basename(f).startswith("x"))
    if not files:
        sys.exit("no PNG files in " + CORPUS)
    with open(OUT, "w") as out:
        for path in files:
            out.write("%s %s\n" % (os.path.basename(path), describe(path)))


if __name__ == "__main__":
    main()
