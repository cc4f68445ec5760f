#!/usr/bin/python3
# Writes the BMP harness' own seeds into seeds/bmp/ (run once; the files are kept):
# small files in the forms beyond the plain 40-byte one: RLE8 and RLE4 with every
# escape, top-down and cut run-length data, run-length data longer than its picture
# can use, 16- and 32-bit pixels with default
# layouts and bit fields (after the header, in V4 and V5 headers, with an alpha
# mask), OS/2 2.x headers and a 1 x 1 OS/2 file.
#   /usr/bin/python3 tests/fuzz/make_bmp_seeds.py
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "bmp")
W, H = 16, 8


def bmp(header_size, width, height, bits, compression=0, clr_used=0, masks=(0, 0, 0, 0),
        after_header=b"", data=b""):
    if header_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression,
                           len(data), 2835, 2835, clr_used, 0)
        info += struct.pack("<IIII", *masks)
        info = info[:header_size].ljust(header_size, b"\0")
    off = 14 + len(info) + len(after_header)
    return b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off) + info + after_header + data


def palette(n, entry=4):
    out = b""
    for i in range(n):
        out += bytes([(i * 37) % 256, (i * 91) % 256, (255 - i * 13) % 256]) + (b"\0" if entry == 4 else b"")
    return out


def rows(width, height, bits, pixel):
    # File rows bottom-up, padded to 4 bytes; pixel(x, y) with y from the top.
    out = b""
    for y in reversed(range(height)):
        row = b""
        for x in range(width):
            v = pixel(x, y)
            row += struct.pack("<H" if bits == 16 else "<I", v) if bits in (16, 32) else bytes([v])
        out += row.ljust((width * bits + 31) // 32 * 4, b"\0")
    return out


def rle8():
    # Runs, an absolute run of odd length with its pad, a delta, end of line, a run over
    # the row end, end of bitmap.
    d = bytes([4, 1, 0, 3, 2, 3, 4, 0, 0, 2, 3, 1, 5, 9, 0, 0])
    d += bytes([20, 7, 0, 0, 16, 2, 0, 0, 0, 2, 0, 2, 8, 5, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 0, 1])
    return d


def rle4():
    d = bytes([5, 0x12, 0, 3, 0x34, 0x50, 0, 2, 2, 1, 4, 0x77, 0, 0])
    d += bytes([0, 5, 0x12, 0x34, 0x50, 0, 30, 0xAB, 0, 0, 0, 2, 0, 3, 6, 0x9A, 0, 1])
    return d


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {
        "rle8.bmp": bmp(40, W, H, 8, 1, 12, after_header=palette(12), data=rle8()),
        "rle8_topdown_v5.bmp": bmp(124, W, -H, 8, 1, 12, after_header=palette(12), data=rle8()),
        "rle8_cut.bmp": bmp(40, W, H, 8, 1, 12, after_header=palette(12), data=rle8()[:19]),
        "rle4.bmp": bmp(40, W, H, 4, 2, 16, after_header=palette(16), data=rle4()),
        # Length cases: more data than a 4 x 4 picture can use (runs past the row's
        # end, empty deltas), and a tail of zeros after its first row.
        "rle8_junk_tail.bmp": bmp(40, 4, 4, 8, 1, 4, after_header=palette(4),
                                  data=bytes([4, 1]) + bytes([1, 2, 0, 2, 0, 0]) * 300),
        "rle8_zero_tail.bmp": bmp(40, 4, 4, 8, 1, 4, after_header=palette(4), data=bytes([4, 3]) + bytes(2000)),
        "rgb16_555.bmp": bmp(40, W, H, 16, data=rows(W, H, 16, lambda x, y: (x * 2 << 10) | (y * 4 << 5) | x)),
        "bitfields16_565.bmp": bmp(40, W, H, 16, 3, after_header=struct.pack("<III", 0xF800, 0x07E0, 0x001F),
                                   data=rows(W, H, 16, lambda x, y: (x << 11) | (y * 8 << 5) | (x ^ y))),
        "bitfields16_4444_v5.bmp": bmp(124, W, -H, 16, 3, masks=(0x0F00, 0x00F0, 0x000F, 0xF000),
                                       data=rows(W, H, 16, lambda x, y: (y << 12) | (x << 8) | (y << 4) | x)),
        "rgb32.bmp": bmp(40, W, H, 32, data=rows(W, H, 32, lambda x, y: (x * 16 << 16) | (y * 32 << 8) | 77)),
        "bitfields32_v5.bmp": bmp(124, W, H, 32, 3, masks=(0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000),
                                  data=rows(W, H, 32, lambda x, y: (x * y << 24) | (x * 16 << 16) | (y << 11) | 9)),
        "bitfields32_v4_wide.bmp": bmp(108, W, H, 32, 3, masks=(0xFE000000, 0x01FFFF80, 0x0000007F, 0),
                                       data=rows(W, H, 32, lambda x, y: (x << 27) | (y * 9000 << 7) | x * 8)),
        "alphabitfields32.bmp": bmp(40, W, H, 32, 6,
                                    after_header=struct.pack("<IIII", 0xFF000000, 0xFF00, 0xFF, 0xFF0000),
                                    data=rows(W, H, 32, lambda x, y: (x * 16 << 24) | (y << 8) | x)),
        "bitfields32_h52.bmp": bmp(52, W, H, 32, 3, masks=(0x3FF00000, 0x000FFC00, 0x000003FF, 0),
                                   data=rows(W, H, 32, lambda x, y: (x * 64 << 20) | (y * 128 << 10) | 5)),
        "os2v2_64.bmp": bmp(64, W, H, 8, 0, 12, after_header=palette(12), data=rows(W, H, 8, lambda x, y: (x + y) % 12)),
        "os2v2_16.bmp": bmp(16, W, H, 4, after_header=palette(16),
                            data=bytes(b for r in range(H) for b in bytes([0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0]))),
        "os2_tiny.bmp": bmp(12, 1, 1, 1, after_header=palette(2, 3), data=b"\x80\0\0\0"),
        "v4_pal8.bmp": bmp(108, W, H, 8, 0, 12, after_header=palette(12), data=rows(W, H, 8, lambda x, y: x % 12)),
    }
    for name, content in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(content)


main()
