#!/usr/bin/python3
# Writes pillow_gif.txt: what Pillow decodes as the first image of every GIF in
# ../shared/corpus/pillow/gif. Run once from the project's root:
#   /usr/bin/python3 tests/formats/gifref/make_reference.py
# Each line: name, then either "refused" or the image's width, height, the FNV-1a
# 64-bit hash of its index plane (top row first, width bytes a row), the number of
# palette entries and the palette as hexadecimal red, green, blue bytes ("-" when the
# file has none).
import glob
import os
import sys

from PIL import Image

CORPUS = "../shared/corpus/pillow/gif"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pillow_gif.txt")


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def describe(path):
    try:
        im = Image.open(path)
        box = im.tile[0][1]
        im.load()
    except Exception:
        return "refused"
    frame = im.crop(box)
    indexes = frame.tobytes()
    palette = im.getpalette() if im.mode == "P" else None
    if palette:
        return "%d %d %016x %d %s" % (frame.width, frame.height, fnv1a64(indexes),
                                      len(palette) // 3, bytes(palette).hex())
    return "%d %d %016x 0 -" % (frame.width, frame.height, fnv1a64(indexes))


def main():
    files = sorted(glob.glob(os.path.join(CORPUS, "*.gif")))
    if not files:
        sys.exit("no GIF files in " + CORPUS)
    with open(OUT, "w") as out:
        for path in files:
            out.write("%s %s\n" % (os.path.basename(path), describe(path)))


main()
