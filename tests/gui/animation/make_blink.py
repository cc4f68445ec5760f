#!/usr/bin/python3
# Makes blink.gif: 64 x 48, two frames (red, then blue), 250 ms each, played forever.
from PIL import Image

frames = [Image.new("RGB", (64, 48), c) for c in ((200, 30, 30), (20, 40, 210))]
frames[0].save("blink.gif", save_all=True, append_images=frames[1:], duration=250, loop=0)
