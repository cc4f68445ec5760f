#!/usr/bin/python3
# Writes the GIF harness' own seeds into seeds/gif/ (run once; the files are kept):
# small files that reach the reader's paths: interlaced rows, extensions, two images,
# local colors, wide codes, one-byte sub-blocks, no color table.
#   /usr/bin/python3 tests/fuzz/make_gif_seeds.py
import os
import struct

from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "gif")


def pattern(w, h, colors):
    im = Image.new("P", (w, h))
    im.putpalette([(i * 37) % 256 for i in range(3 * colors)])
    im.putdata([((x * 3 + y * 5) ^ (x * y)) % colors for y in range(h) for x in range(w)])
    return im


def codes_to_subblocks(codes, code_size, block):
    # Packs codes least significant bit first with the widths a decoder follows.
    clear = 1 << code_size
    width, next_free, after_clear = code_size + 1, clear + 2, True
    acc = bits = 0
    data = bytearray()
    for c in codes:
        acc |= c << bits
        bits += width
        while bits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
        if c == clear:
            width, next_free, after_clear = code_size + 1, clear + 2, True
        elif c != clear + 1:
            if after_clear:
                after_clear = False
            elif next_free < 4096:
                next_free += 1
                if next_free >= (1 << width) and width < 12:
                    width += 1
    if bits:
        data.append(acc & 0xFF)
    out = bytearray()
    for i in range(0, len(data), block):
        chunk = data[i:i + block]
        out += bytes([len(chunk)]) + chunk
    return bytes(out + b"\0")


def hand_made(name, screen_flags, palette, w, h, image_flags, code_size, codes, block):
    b = b"GIF89a" + struct.pack("<HHBBB", w, h, screen_flags, 0, 0) + palette
    b += b"," + struct.pack("<HHHHB", 0, 0, w, h, image_flags)
    if image_flags & 0x80:
        b += bytes(range(3 * (2 << (image_flags & 7))))
    b += bytes([code_size])
    b += codes_to_subblocks(codes, code_size, block) + b";"
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(b)


def main():
    os.makedirs(OUT, exist_ok=True)
    pattern(16, 8, 4).save(os.path.join(OUT, "small.gif"))
    pattern(20, 13, 16).save(os.path.join(OUT, "interlaced.gif"), interlace=True)
    pattern(32, 32, 256).save(os.path.join(OUT, "colors256.gif"), comment=b"seed")
    frames = [pattern(12, 10, 8), pattern(12, 10, 8).rotate(90)]
    frames[0].save(os.path.join(OUT, "frames.gif"), save_all=True, append_images=frames[1:],
                   loop=0, duration=100, transparency=1)
    # One-byte sub-blocks, codes beyond the table, no color table at all.
    hand_made("oneblock.gif", 0x01, b"", 6, 2, 0, 2, [4, 1, 2, 6, 7, 3, 0, 4, 1, 5], 1)
    # Code size 11, interlaced, with a local table of 4 after a global one of 2.
    hand_made("wide.gif", 0x80, b"\0\0\0\xff\xff\xff", 3, 3, 0xC1, 11,
              [2048, 300, 7, 2050, 2051, 1, 2049], 2)


main()
