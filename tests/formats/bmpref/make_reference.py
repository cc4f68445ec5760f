#!/usr/bin/python3
# Writes the reference pictures of the BMP Suite files that the suite's own
# references do not show as stored. Run once from the project's root:
#   /usr/bin/python3 tests/formats/bmpref/make_reference.py
# q/rgb24prof2.bmp holds its red and green swapped, with a color profile that swaps
# them back; its suite reference shows the profile applied. Profiles are not
# applied by the reader, so the reference is the colors as stored, read by Pillow.
import os

from PIL import Image

SUITE = "../shared/corpus/bmpsuite"
HERE = os.path.dirname(os.path.abspath(__file__))

for name in ["rgb24prof2"]:
    Image.open(os.path.join(SUITE, "q", name + ".bmp")).convert("RGB").save(os.path.join(HERE, name + ".png"))
