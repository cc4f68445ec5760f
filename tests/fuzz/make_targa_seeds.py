#!/usr/bin/python3
# Writes the Targa harness' length seeds into seeds/targa/ (run once; the files are
# kept): files cut short of their pixels in each form (plain, run-length at a packet
# header and inside a packet, color-mapped), and 30-byte files whose headers claim
# 16384 x 16384 pixels, plain and run-length.
#   /usr/bin/python3 tests/fuzz/make_targa_seeds.py
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "targa")


def tga(image_type, width, height, bits, colormap=b"", rest=b"", descriptor=0):
    entries = len(colormap) // 3
    header = struct.pack("<BBBHHBHHHHBB", 0, 1 if entries else 0, image_type, 0, entries, 24 if entries else 0,
                         0, 0, width, height, bits, descriptor)
    return header + colormap + rest


def main():
    os.makedirs(OUT, exist_ok=True)
    gray_map = bytes(v for i in range(4) for v in (i * 60, i * 60, i * 60))
    files = {
        "cut_rgb24_plain.tga": tga(2, 8, 4, 24, rest=bytes(range(40))),
        "cut_rgb16_plain.tga": tga(2, 8, 4, 16, rest=bytes(range(21))),
        "cut_gray_rle_header.tga": tga(11, 8, 4, 8, rest=bytes([0x87, 9, 0x02, 1, 2, 3])),
        "cut_rgb24_rle_packet.tga": tga(10, 8, 4, 24, rest=bytes([0x83, 1, 2, 3, 0x05, 4, 5, 6, 7]), descriptor=0x20),
        "cut_mapped_plain.tga": tga(1, 8, 4, 8, gray_map, bytes([0, 1, 2, 3] * 3)),
        "cut_mapped_rle.tga": tga(9, 8, 4, 8, gray_map, bytes([0x85, 2, 0x01, 3])),
        "bomb_plain.tga": tga(2, 16384, 16384, 24, rest=bytes(12)),
        "bomb_rle.tga": tga(10, 16384, 16384, 24, rest=bytes([0xFF, 1, 2, 3] * 3)),
    }
    for name, content in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(content)


main()
