#!/usr/bin/python3
# The large, highly compressible PNG files of whole/, made by ImageMagick and by
# Pillow, and whole.txt: what each shows once loaded, with the pixels decoded by
# Pillow (the lines of pngsuite.txt, see make_reference.py). Such files end their
# zlib stream long before their rows: the last few bytes of the stream hold the last
# rows, so an inflater that reads ahead has taken the whole stream while much of its
# output is still to come. Their sizes put the end of the data just past one of the
# reader's 256 KB pieces, where that showed.
#
# From the project's root:
#   /usr/bin/python3 tests/formats/pngref/make_whole.py          whole.txt from the files
#   /usr/bin/python3 tests/formats/pngref/make_whole.py --make   the files first
# --make needs ImageMagick's convert (the Debian package imagemagick) for its files;
# without it only Pillow's are made again. A file made again by another zlib may
# end elsewhere: check that the old reader still failed on it before committing.
import os
import subprocess
import sys

from PIL import Image, ImageDraw

from make_reference import describe

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "whole")
OUT = os.path.join(HERE, "whole.txt")
CONVERT = "/usr/bin/convert"


def screenshot_args(width, height):
    """A desktop-like picture: title bar, a page of text, a side panel, a task bar."""
    return [
        "-size", "%dx%d" % (width, height), "xc:#e8e8e8",
        "-fill", "#3050a0", "-draw", "rectangle 0,0 %d,28" % (width - 1),
        "-fill", "white", "-draw", "rectangle 40,60 900,%d" % (height - 80),
        "-fill", "#c0c0c0", "-draw", "rectangle 920,60 1240,%d" % (height - 80),
        "-fill", "#202020", "-draw", "rectangle 0,%d %d,%d" % (height - 32, width - 1, height - 1),
        "-fill", "black", "-pointsize", "14",
        "-draw", "text 50,90 'File  Edit  View  Help'",
        "-draw", "text 50,120 'The quick brown fox jumps over the lazy dog 0123456789'",
        "-draw", "text 50,150 'One picture in one window.'",
        "-fill", "white", "-draw", "text 10,%d '12:34'" % (height - 10),
        "-depth", "8", "-define", "png:color-type=2",
    ]


MAGICK_FILES = [
    ("im-gradient-rgb8.png", ["-size", "512x512", "gradient:red-blue", "-define", "png:color-type=2", "-depth", "8"]),
    ("im-plasma-1024x768.png", ["-size", "1024x768", "-seed", "1", "plasma:", "-blur", "0x0.7", "-posterize", "10",
                                "-depth", "8", "-define", "png:color-type=2"]),
    ("im-gradient-rgb16.png", ["-size", "640x546", "gradient:yellow-navy", "-depth", "16",
                               "-define", "png:color-type=2"]),
    ("im-gradient-rgb16-interlaced.png", ["-size", "720x364", "gradient:yellow-navy", "-depth", "16",
                                          "-interlace", "PNG", "-define", "png:color-type=2"]),
    ("im-gradient-interlaced.png", ["-size", "800x764", "gradient:white-green", "-depth", "8", "-interlace", "PNG",
                                    "-define", "png:color-type=2"]),
    ("im-gradient-palette.png", ["-size", "1000x524", "gradient:orange-purple", "+dither", "-colors", "64",
                                 "-define", "png:color-type=3"]),
    ("im-gradient-gray8.png", ["-size", "800x328", "gradient:black-white", "-depth", "8",
                               "-define", "png:color-type=0"]),
    ("im-gradient-gray16.png", ["-size", "1024x640", "gradient:white-black", "-depth", "16",
                                "-define", "png:color-type=0"]),
    ("im-screenshot.png", screenshot_args(1280, 1092)),
]


def pillow_gradient(w, h):
    im = Image.new("RGB", (w, h))
    im.putdata([(round(255 * (h - 1 - y) / (h - 1)), 0, round(255 * y / (h - 1))) for y in range(h) for x in range(w)])
    return im


def pillow_gray16(w, h):
    im = Image.new("I;16", (w, h))
    im.putdata([(x * 65535 // (w - 1) + y * 7) & 0xFFFF for y in range(h) for x in range(w)])
    return im


def pillow_palette(w, h):
    im = Image.new("P", (w, h))
    im.putpalette([c for i in range(64) for c in (i * 4, 255 - i * 4, (i * 16) & 255)])
    im.putdata([y * 64 // h for y in range(h) for x in range(w)])
    return im


def pillow_gray(w, h):
    return Image.radial_gradient("L").resize((w, h))


def pillow_fractal(w, h):
    m = Image.effect_mandelbrot((w, h), (-2.2, -1.2, 1.0, 1.2), 64)
    return Image.merge("RGB", (m, m.point(lambda v: (v * 3) & 255), m.point(lambda v: 255 - v)))


def pillow_screenshot(w, h):
    im = Image.new("RGB", (w, h), (232, 232, 232))
    d = ImageDraw.Draw(im)
    d.rectangle((0, 0, w - 1, 24), fill=(48, 80, 160))
    d.rectangle((30, 50, w * 2 // 3, h - 60), fill=(255, 255, 255))
    d.rectangle((w * 2 // 3 + 20, 50, w - 30, h - 60), fill=(200, 200, 200))
    d.rectangle((0, h - 28, w - 1, h - 1), fill=(32, 32, 32))
    for i in range(12):
        d.text((40, 60 + 18 * i), "Line %d: the quick brown fox jumps over the lazy dog" % i, fill=(0, 0, 0))
    d.text((8, h - 20), "12:34", fill=(255, 255, 255))
    return im


PILLOW_FILES = [
    ("pil-gradient-rgb8.png", pillow_gradient, 512, 512),
    ("pil-gray16.png", pillow_gray16, 600, 655),
    ("pil-palette.png", pillow_palette, 1024, 512),
    ("pil-gray8.png", pillow_gray, 621, 843),
    ("pil-fractal.png", pillow_fractal, 803, 544),
    ("pil-screenshot.png", pillow_screenshot, 600, 1019),
]


def real_imagemagick():
    try:
        version = subprocess.run([CONVERT, "-version"], capture_output=True, text=True).stdout
    except OSError:
        return False
    return "ImageMagick" in version


def make():
    os.makedirs(FOLDER, exist_ok=True)
    if real_imagemagick():
        for name, args in MAGICK_FILES:
            subprocess.run([CONVERT] + args + ["-strip", os.path.join(FOLDER, name)], check=True)
    else:
        print("no ImageMagick at %s: its files are kept as they are" % CONVERT, file=sys.stderr)
    for name, picture, w, h in PILLOW_FILES:
        picture(w, h).save(os.path.join(FOLDER, name))


def main():
    if "--make" in sys.argv[1:]:
        make()
    names = [n for n, _ in MAGICK_FILES] + [n for n, _, _, _ in PILLOW_FILES]
    with open(OUT, "w") as out:
        for name in names:
            out.write("%s %s\n" % (name, describe(os.path.join(FOLDER, name))))


if __name__ == "__main__":
    main()
