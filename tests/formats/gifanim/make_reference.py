#!/usr/bin/python3
# Writes the animated GIF fixtures of this folder and pillow_frames.txt: how Pillow
# composites every frame of them and of the animated GIFs of
# ../shared/corpus/pillow/gif. Run once from the project's root:
#   /usr/bin/python3 tests/formats/gifanim/make_reference.py
# Each line: name, frame count, loop as Pillow reads it ("-" without one), then per
# frame "delay:hash", the hash being FNV-1a 64 of the frame as RGBA rows, top row
# first, with every fully transparent pixel written as four zero bytes.
# background.gif (disposal 2) is written but not described: Pillow fills the
# disposed rectangle with a color, where browsers (and this program) clear it to
# transparent; its test checks that directly.
import glob
import os
import struct

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = "../shared/corpus/pillow/gif"


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def lzw_uncompressed(indexes):
    # Code size 8, every index a literal code of 9 bits, a clear code often enough
    # that the code width never grows.
    codes, run = [256], 0
    for i in indexes:
        if run == 200:
            codes.append(256)
            run = 0
        codes.append(i)
        run += 1
    codes.append(257)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 9
        while nbits >= 8:
            out.append(bits & 255)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 255)
    blocks = bytearray([8])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\0")


def table(colors):
    n = 2
    while n < len(colors):
        n *= 2
    flat = b"".join(bytes(c) for c in colors) + b"\0\0\0" * (n - len(colors))
    return flat, n.bit_length() - 2


PALETTE = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 0, 0), (255, 255, 255)]


def gif(name, width, height, frames, loop=None, palette=PALETTE):
    # frames: dicts of left, top, w, h, pixels (a function of x, y), and optional
    # delay (centiseconds), disposal, transparent, interlaced, local (colors).
    flat, bits = table(palette)
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | 0x70 | bits, 0, 0) + flat)
    if loop is not None:
        out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01" + struct.pack("<H", loop) + b"\0"
    for f in frames:
        transparent = f.get("transparent")
        packed = (f.get("disposal", 0) << 2) | (1 if transparent is not None else 0)
        out += b"\x21\xf9\x04" + struct.pack("<BHB", packed, f.get("delay", 10), transparent or 0) + b"\0"
        flags = 0
        local = b""
        if "local" in f:
            local, lbits = table(f["local"])
            flags |= 0x80 | lbits
        rows = list(range(f["h"]))
        if f.get("interlaced"):
            flags |= 0x40
            rows = rows[0::8] + rows[4::8] + rows[2::4] + rows[1::2]
        out += b"," + struct.pack("<HHHHB", f["left"], f["top"], f["w"], f["h"], flags) + local
        out += lzw_uncompressed([f["pixels"](x, y) for y in rows for x in range(f["w"])])
    out += b";"
    with open(os.path.join(HERE, name), "wb") as fh:
        fh.write(out)


def full(w, h, pixels, **kw):
    return dict(left=0, top=0, w=w, h=h, pixels=pixels, **kw)


def make_fixtures():
    checker = lambda x, y: (x + y) % 4
    gif("keep.gif", 8, 6, [
        full(8, 6, checker, disposal=1, delay=20),
        dict(left=2, top=1, w=4, h=3, pixels=lambda x, y: 5 if x == y else 4, transparent=5, disposal=1, delay=30),
        dict(left=5, top=3, w=3, h=3, pixels=lambda x, y: 1, disposal=1, delay=0),
    ], loop=0)
    gif("background.gif", 8, 6, [
        full(8, 6, checker, disposal=1),
        dict(left=1, top=1, w=4, h=4, pixels=lambda x, y: 3, disposal=2),
        dict(left=3, top=2, w=4, h=3, pixels=lambda x, y: 5 if (x + y) % 2 else 2, transparent=5, disposal=1),
        dict(left=0, top=0, w=2, h=2, pixels=lambda x, y: 0, disposal=2),
    ], loop=2)
    gif("previous.gif", 8, 6, [
        full(8, 6, checker, disposal=1),
        dict(left=1, top=1, w=5, h=3, pixels=lambda x, y: 4, disposal=3),
        dict(left=4, top=2, w=3, h=3, pixels=lambda x, y: 5 if x == 1 else 1, transparent=5, disposal=3),
        dict(left=0, top=4, w=8, h=2, pixels=lambda x, y: 2, disposal=1),
    ], loop=1)
    gif("clipped.gif", 6, 5, [
        full(6, 5, checker, disposal=1),
        dict(left=4, top=3, w=5, h=4, pixels=lambda x, y: (x * 2 + y) % 6, disposal=1),
        dict(left=7, top=1, w=3, h=3, pixels=lambda x, y: 4, disposal=1),
    ])
    gif("interlaced_local.gif", 9, 11, [
        full(9, 11, lambda x, y: y % 4, interlaced=True, disposal=1),
        dict(left=1, top=2, w=7, h=9, pixels=lambda x, y: (x + 2 * y) % 3, interlaced=True,
             local=[(10, 20, 30), (40, 50, 60), (70, 80, 90)], disposal=1),
    ], loop=0)
    # Undefined disposals act as none: the second file is the first with 5 for 1.
    for name, disposal in (("transparent_first.gif", 1), ("transparent_first_disposal5.gif", 5)):
        gif(name, 7, 7, [
            dict(left=1, top=1, w=5, h=5, pixels=lambda x, y: 5 if x == 2 else 3, transparent=5, disposal=1, delay=1),
            dict(left=0, top=0, w=3, h=3, pixels=lambda x, y: 2, disposal=disposal, delay=50),
            dict(left=2, top=2, w=3, h=3, pixels=lambda x, y: 1, disposal=1, delay=1),
        ], loop=3)


def describe(path):
    # Pillow restores the previous screen for disposals 4-7; the file is described
    # by its twin with disposal 1.
    im = Image.open(path.replace("_disposal5", ""))
    n = getattr(im, "n_frames", 1)
    loop = im.info.get("loop")
    parts = ["%s %d %s" % (os.path.basename(path), n, "-" if loop is None else loop)]
    for i in range(n):
        im.seek(i)
        rgba = im.convert("RGBA").tobytes()
        clean = bytearray(rgba)
        for p in range(0, len(clean), 4):
            if clean[p + 3] == 0:
                clean[p:p + 4] = b"\0\0\0\0"
        parts.append("%d:%016x" % (im.info.get("duration", 0), fnv1a64(bytes(clean))))
    return " ".join(parts)


def main():
    make_fixtures()
    files = sorted(p for p in glob.glob(os.path.join(HERE, "*.gif")) if not p.endswith("background.gif"))
    for path in sorted(glob.glob(os.path.join(CORPUS, "*.gif"))):
        try:
            if getattr(Image.open(path), "n_frames", 1) > 1:
                files.append(path)
        except Exception:
            pass
    with open(os.path.join(HERE, "pillow_frames.txt"), "w") as out:
        for path in files:
            out.write(describe(path) + "\n")


main()
