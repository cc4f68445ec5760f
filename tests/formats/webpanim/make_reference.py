#!/usr/bin/python3
# Writes the animated WebP fixtures of this folder with img2webp (the webp package)
# and pillow_frames.txt: how Pillow composites every frame of them. Run once from
# the project's root:
#   /usr/bin/python3 tests/formats/webpanim/make_reference.py
# Each line: name, frame count, loop count (0 forever), then per frame
# "delay:hash", the hash FNV-1a 64 of the frame as RGBA rows, top row first, with
# every fully transparent pixel written as four zero bytes.
import os
import subprocess
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def frames():
    out = []
    for k in range(4):
        im = Image.new("RGBA", (24, 18))
        im.putdata([((x * 10 + k * 40) % 256, (y * 14) % 256, 120,
                     0 if (x + k) % 7 == 0 else (255 if y < 9 else 100 + 30 * k))
                    for y in range(18) for x in range(24)])
        out.append(im)
    return out


def make(tmp):
    names = []
    for i, im in enumerate(frames()):
        name = os.path.join(tmp, "f%d.png" % i)
        im.save(name)
        names.append(name)
    opaque = []
    for i, im in enumerate(frames()):
        name = os.path.join(tmp, "o%d.png" % i)
        im.convert("RGB").save(name)
        opaque.append(name)

    def run(out, args):
        subprocess.run(["img2webp"] + args + ["-o", os.path.join(HERE, out)], check=True)

    run("lossless_alpha.webp", ["-loop", "0", "-lossless", "-d", "80", names[0], "-d", "120", names[1],
                                "-d", "40", names[2], names[3]])
    run("lossy_alpha.webp", ["-loop", "3", "-lossy", "-q", "60", "-d", "100", names[0], names[1], names[2], names[3]])
    run("lossy_opaque.webp", ["-loop", "1", "-lossy", "-q", "40", "-d", "70"] + opaque)
    # Lossy and lossless frames in one file.
    run("mixed.webp", ["-loop", "2", "-d", "50", "-lossless", opaque[0], "-lossy", "-q", "70", names[1],
                       "-lossless", names[2], "-lossy", opaque[3]])


def describe(name):
    im = Image.open(os.path.join(HERE, name))
    parts = ["%s %d %d" % (name, im.n_frames, im.info.get("loop", 0))]
    for i in range(im.n_frames):
        im.seek(i)
        clean = bytearray(im.convert("RGBA").tobytes())
        for p in range(0, len(clean), 4):
            if clean[p + 3] == 0:
                clean[p:p + 4] = b"\0\0\0\0"
        parts.append("%d:%016x" % (im.info.get("duration", 0), fnv1a64(bytes(clean))))
    return " ".join(parts)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        make(tmp)
    names = sorted(n for n in os.listdir(HERE) if n.endswith(".webp"))
    with open(os.path.join(HERE, "pillow_frames.txt"), "w") as out:
        for name in names:
            out.write(describe(name) + "\n")


main()
