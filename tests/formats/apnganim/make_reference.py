#!/usr/bin/python3
# Writes the animated PNG fixtures of this folder and pillow_frames.txt: how Pillow
# composites every frame of them. Run once from the project's root (needs apngasm):
#   /usr/bin/python3 tests/formats/apnganim/make_reference.py
# Each line: name, frame count, plays (acTL's num_plays, 0 forever), then per frame
# "delay:hash", the delay in whole milliseconds and the hash FNV-1a 64 of the frame
# as RGBA rows, top row first, with every fully transparent pixel written as four
# zero bytes. A default image that is no frame is left out, as the program does.
#
# Most files are written by Pillow and apngasm; those are limited to what Pillow
# composites as browsers do (it fills a disposed rectangle of a file without alpha
# with an opaque color and blends by pasting through the alpha, so those files use
# other disposals and alpha 0 or 255 where they blend). The color types and depths
# neither tool writes (gray of 1, 2, 4 and 16 bits, 16-bit gray with alpha, RGB and RGBA, 2-bit palette, interlacing, palette
# alpha between 0 and 255) are written here chunk by chunk. Pillow 9.4 cannot read
# an interlaced frame after the first, so each interlaced file has a twin without
# interlacing, whose frames it is described by.
import os
import struct
import subprocess
import tempfile
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def path(name):
    return os.path.join(HERE, name)


# ---- files written by Pillow and apngasm ----

def rgba(w, h, f):
    im = Image.new("RGBA", (w, h))
    im.putdata([f(x, y) for y in range(h) for x in range(w)])
    return im


def pillow_files():
    red, green, blue, clear = (255, 0, 0, 255), (0, 200, 0, 255), (0, 0, 255, 255), (0, 0, 0, 0)
    frames = [
        rgba(12, 10, lambda x, y: red if (x + y) % 3 else green),
        rgba(12, 10, lambda x, y: blue if 2 <= x < 7 and 2 <= y < 6 else (red if (x + y) % 3 else green)),
        rgba(12, 10, lambda x, y: clear if x < 4 else (blue if y > 5 else (red if (x + y) % 3 else green))),
        rgba(12, 10, lambda x, y: (255, 255, 0, 255) if 5 <= x < 9 and 3 <= y < 9 else clear),
        rgba(12, 10, lambda x, y: (x * 20, y * 25, 90, 255)),
    ]
    frames[0].save(path("dispose_blend.png"), save_all=True, append_images=frames[1:],
                   duration=[100, 40, 250, 0, 70], loop=0,
                   disposal=[0, 1, 2, 0, 1], blend=[0, 1, 0, 1, 1])
    frames[0].save(path("previous_over.png"), save_all=True, append_images=frames[1:4],
                   duration=[30, 30, 30, 30], loop=2, disposal=[2, 2, 0, 2], blend=[1, 1, 1, 0])
    # The first image is the default image, no frame of the animation.
    frames[4].save(path("default_image.png"), save_all=True, append_images=frames[:3],
                   default_image=True, duration=[500, 100, 200, 300], loop=1, disposal=0, blend=0)

    pal = Image.new("P", (9, 7))
    pal.putpalette([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])
    pals = []
    for k in range(3):
        p = pal.copy()
        p.putdata([(x + y + k) % 5 for y in range(7) for x in range(9)])
        pals.append(p)
    pals[0].info["transparency"] = 4
    pals[0].save(path("palette.png"), save_all=True, append_images=pals[1:], duration=[60, 80, 100],
                 loop=3, transparency=4, bits=8, disposal=[0, 2, 0], blend=0)

    grays = [Image.new("L", (7, 5), v) for v in (10, 128, 240)]
    grays[1].paste(60, (1, 1, 4, 3))
    grays[0].save(path("gray.png"), save_all=True, append_images=grays[1:], duration=[20, 40, 60],
                  disposal=[0, 2, 0], blend=[0, 1, 0])

    las = []
    for k in range(3):
        im = Image.new("LA", (6, 6))
        im.putdata([((x * 40 + k * 30) % 256, 0 if (x + y + k) % 4 == 0 else 255) for y in range(6) for x in range(6)])
        las.append(im)
    las[0].save(path("grayalpha.png"), save_all=True, append_images=las[1:], duration=[100, 120, 140],
                disposal=[1, 0, 1], blend=[0, 1, 1])

    # apngasm: frames of its own choice of disposal, blending and color type, and the
    # first image made the default image (-f).
    with tempfile.TemporaryDirectory() as tmp:
        names = []
        for i, im in enumerate(frames):
            name = os.path.join(tmp, "f%d.png" % i)
            im.save(name)
            names.append(name)
        subprocess.run(["apngasm", path("apngasm.png")] + names + ["3", "20", "-l4"], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["apngasm", path("apngasm_default.png")] + names + ["1", "8", "-f"], check=True,
                       stdout=subprocess.DEVNULL)


# ---- files written chunk by chunk ----

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filtered(rows, bpp):
    # Each row with another of the five filters, so that every one is undone.
    out, prior = bytearray(), None
    for n, row in enumerate(rows):
        kind = n % 5
        up = prior if prior is not None else bytes(len(row))
        out.append(kind)
        for i, v in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = up[i]
            c = up[i - bpp] if i >= bpp else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            out.append((v - pred) & 255)
        prior = row
    return bytes(out)


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, n = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        n += depth
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def image_data(w, h, pixel, channels, depth, interlace):
    # pixel(x, y): a tuple of channels samples.
    bpp = max(1, channels * depth // 8)
    if not interlace:
        rows = [pack_row([s for x in range(w) for s in pixel(x, y)], depth) for y in range(h)]
        return zlib.compress(filtered(rows, bpp))
    out = b""
    for x0, y0, dx, dy in ADAM7:
        xs, ys = list(range(x0, w, dx)), list(range(y0, h, dy))
        if xs and ys:
            out += filtered([pack_row([s for x in xs for s in pixel(x, y)], depth) for y in ys], bpp)
    return zlib.compress(out)


def handmade(name, w, h, color_type, depth, frames, plays=0, interlace=0, extra=b""):
    # frames: dicts of x, y, w, h, pixel, delay (num, den), dispose, blend. An
    # interlaced file gets a twin of the same frames without interlacing.
    if interlace:
        handmade(name.replace("_interlaced", ""), w, h, color_type, depth, frames, plays, 0, extra)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type]
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, color_type, 0, 0, interlace))
    out += extra + chunk(b"acTL", struct.pack(">II", len(frames), plays))
    seq = 0
    for i, f in enumerate(frames):
        num, den = f.get("delay", (1, 10))
        out += chunk(b"fcTL", struct.pack(">IIIIIHHBB", seq, f["w"], f["h"], f["x"], f["y"], num, den,
                                          f.get("dispose", 0), f.get("blend", 0)))
        seq += 1
        data = image_data(f["w"], f["h"], f["pixel"], channels, depth, interlace)
        if i == 0:
            out += chunk(b"IDAT", data[:len(data) // 2]) + chunk(b"IDAT", data[len(data) // 2:])
        else:
            # The data in two fdAT chunks, so that a frame runs on from one to the next.
            for part in (data[:len(data) // 2], data[len(data) // 2:]):
                out += chunk(b"fdAT", struct.pack(">I", seq) + part)
                seq += 1
    out += chunk(b"IEND", b"")
    with open(path(name), "wb") as fh:
        fh.write(out)


def handmade_files():
    for depth in (1, 2, 4):
        top = (1 << depth) - 1
        handmade("gray%d.png" % depth, 10, 7, 0, depth, [
            dict(x=0, y=0, w=10, h=7, pixel=lambda x, y, t=top: ((x + y) % (t + 1),)),
            dict(x=2, y=1, w=5, h=4, pixel=lambda x, y, t=top: (t - (x % (t + 1)),), dispose=0, delay=(3, 100)),
            dict(x=6, y=3, w=4, h=4, pixel=lambda x, y, t=top: ((x * y) % (t + 1),), delay=(1, 0)),
        ], plays=1)
    # Pillow takes a gray key as an 8-bit level whatever the depth, so the file with
    # a key below 8 bits is not described (its test looks at the key's pixels); the
    # 8-bit one is (blending by source: Pillow loses the key when it blends over).
    for name, depth in (("gray2_key.png", 2), ("gray8_key.png", 8)):
        top = (1 << depth) - 1
        handmade(name, 10, 7, 0, depth, [
            dict(x=0, y=0, w=10, h=7, pixel=lambda x, y, t=top: ((x + y) % (t + 1),)),
            dict(x=2, y=1, w=5, h=4, pixel=lambda x, y, t=top: (t - (x % (t + 1)),), blend=depth // 8 ^ 1),
        ], extra=chunk(b"tRNS", struct.pack(">H", top)))
    handmade("rgba16_interlaced.png", 13, 11, 6, 16, [
        dict(x=0, y=0, w=13, h=11, pixel=lambda x, y: (x * 5000, y * 6000, 40000, 65535), dispose=1),
        dict(x=3, y=2, w=9, h=8, pixel=lambda x, y: (65535, x * 7000, y * 8000, 0 if (x + y) % 3 == 0 else 65535),
             dispose=2, blend=1, delay=(7, 50)),
        dict(x=1, y=5, w=11, h=6, pixel=lambda x, y: (1000 * y, 65535, 2000 * x, 65535), dispose=0, delay=(2, 10)),
    ], plays=5, interlace=1)
    handmade("gray16.png", 6, 5, 0, 16, [
        dict(x=0, y=0, w=6, h=5, pixel=lambda x, y: ((x * 9000 + y * 2000) % 65536,)),
        dict(x=1, y=0, w=5, h=4, pixel=lambda x, y: ((x * 700 + 40000) % 65536,), delay=(5, 100)),
        dict(x=0, y=2, w=3, h=3, pixel=lambda x, y: (65535 - x * 300,), dispose=2),
    ])
    handmade("grayalpha16.png", 7, 6, 4, 16, [
        dict(x=0, y=0, w=7, h=6, pixel=lambda x, y: (x * 9000, 65535 if (x + y) % 3 else 0)),
        dict(x=2, y=1, w=4, h=4, pixel=lambda x, y: (50000 - y * 5000, 0 if x == 1 else 65535), blend=1),
    ], plays=2)
    palette2 = b"".join(bytes(c) for c in [(9, 99, 199), (255, 128, 0), (0, 0, 0)])
    handmade("palette2.png", 11, 5, 3, 2, [
        dict(x=0, y=0, w=11, h=5, pixel=lambda x, y: ((x + y) % 3,)),
        dict(x=3, y=1, w=7, h=3, pixel=lambda x, y: (2 - x % 3,), delay=(4, 100)),
    ], extra=chunk(b"PLTE", palette2))
    handmade("rgb16_key.png", 8, 8, 2, 16, [
        dict(x=0, y=0, w=8, h=8, pixel=lambda x, y: (x * 8000, y * 8000, 30000)),
        dict(x=2, y=2, w=5, h=5, pixel=lambda x, y: (0, 0, 0) if x == y else (60000, 100, 100), dispose=0),
    ])
    # Partial alpha blended over partial alpha: Pillow pastes it through the alpha, so
    # this file is not described (its test computes the blend itself).
    handmade("over_partial.png", 6, 4, 6, 8, [
        dict(x=0, y=0, w=6, h=4, pixel=lambda x, y: (200, 100 + 20 * x, 30 * y, [0, 60, 128, 200, 255, 255][x])),
        dict(x=0, y=0, w=6, h=4, pixel=lambda x, y: (0, 40, 255, 128), blend=1),
        dict(x=0, y=0, w=6, h=4, pixel=lambda x, y: (0, 40, 255, 128), blend=1),
    ])
    palette = b"".join(bytes(c) for c in [(200, 10, 10), (10, 200, 10), (10, 10, 200), (250, 250, 250)])
    handmade("palette_alpha_interlaced.png", 9, 9, 3, 4, [
        dict(x=0, y=0, w=9, h=9, pixel=lambda x, y: ((x + 2 * y) % 4,)),
        dict(x=1, y=1, w=7, h=7, pixel=lambda x, y: ((x * y) % 4,), dispose=2, delay=(1, 25)),
        dict(x=4, y=0, w=5, h=9, pixel=lambda x, y: (3 - y % 4,), delay=(1, 25)),
    ], plays=0, interlace=1, extra=chunk(b"PLTE", palette) + chunk(b"tRNS", bytes([255, 120, 0, 255])))


def describe(shown):
    # Pillow 9.4 cannot read an interlaced frame after the first: an interlaced file
    # is described by its twin.
    name = shown.replace("_interlaced", "")
    im = Image.open(path(name))
    n = im.n_frames
    first = 1 if im.info.get("default_image") else 0
    parts = ["%s %d %d" % (shown, n - first, im.info.get("loop", 0))]
    for i in range(first, n):
        im.seek(i)
        if im.mode in ("I", "I;16"):
            # Pillow clips 16-bit gray to 255 when it converts: the high bytes instead.
            high = im.tobytes("raw", "I;16B")[0::2]
            data = b"".join(bytes((g, g, g, 255)) for g in high)
        else:
            data = im.convert("RGBA").tobytes()
        clean = bytearray(data)
        for p in range(0, len(clean), 4):
            if clean[p + 3] == 0:
                clean[p:p + 4] = b"\0\0\0\0"
        parts.append("%d:%016x" % (round(im.info.get("duration", 0)), fnv1a64(bytes(clean))))
    return " ".join(parts)


def main():
    pillow_files()
    handmade_files()
    names = sorted(n for n in os.listdir(HERE) if n.endswith(".png") and n not in ("over_partial.png", "gray2_key.png"))
    with open(path("pillow_frames.txt"), "w") as out:
        for name in names:
            out.write(describe(name) + "\n")


main()
