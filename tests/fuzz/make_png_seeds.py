#!/usr/bin/python3
# Writes the PNG harness' own seeds into seeds/png/ (run once; the files are kept):
# small files of each color type, a few depths, interlaced or not, with tRNS, with
# the image data split over several IDAT chunks.
#   /usr/bin/python3 tests/fuzz/make_png_seeds.py
import os

from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "png")


def values(w, h, n, scale=1):
    return [(((x * 3 + y * 5) ^ (x * y)) % n) * scale for y in range(h) for x in range(w)]


def main():
    os.makedirs(OUT, exist_ok=True)
    w, h = 13, 7
    gray1 = Image.new("1", (w, h))
    gray1.putdata(values(w, h, 2, 255))
    gray1.save(os.path.join(OUT, "gray1.png"))
    gray8 = Image.new("L", (w, h))
    gray8.putdata(values(w, h, 256))
    gray8.save(os.path.join(OUT, "gray8_interlaced_trns.png"), interlace=1, transparency=5)
    gray16 = Image.new("I;16", (w, h))
    gray16.putdata(values(w, h, 65536, 257))
    gray16.save(os.path.join(OUT, "gray16.png"))
    pal = Image.new("P", (w, h))
    pal.putpalette([(i * 37) % 256 for i in range(3 * 16)])
    pal.putdata(values(w, h, 16))
    pal.save(os.path.join(OUT, "palette4_trns.png"), bits=4, transparency=bytes(range(0, 256, 32)))
    pal.save(os.path.join(OUT, "palette4_interlaced.png"), bits=4, interlace=1)
    rgb = Image.merge("RGB", [gray8, gray8.transpose(Image.FLIP_LEFT_RIGHT), gray8.transpose(Image.FLIP_TOP_BOTTOM)])
    rgb.save(os.path.join(OUT, "rgb8_interlaced.png"), interlace=1)
    rgb.save(os.path.join(OUT, "rgb8_trns.png"), transparency=(1, 2, 3))
    rgba = rgb.convert("RGBA")
    rgba.putalpha(gray8)
    rgba.save(os.path.join(OUT, "rgba8.png"))
    la = Image.merge("LA", [gray8, gray8.transpose(Image.FLIP_LEFT_RIGHT)])
    la.save(os.path.join(OUT, "la8_interlaced.png"), interlace=1)


main()
