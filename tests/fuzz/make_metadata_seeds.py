#!/usr/bin/python3
# Writes the metadata seeds of the JPEG and PNG harnesses into seeds/jpeg/ and
# seeds/png/ (run once; the files are kept): small pictures carrying EXIF, XMP, a
# profile and a comment, and hostile forms of them (an IFD loop, offsets and counts
# past the end, profile chunks with holes, a profile that inflates past the bound).
#   /usr/bin/python3 tests/fuzz/make_metadata_seeds.py
import io
import os
import struct
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def exif(entries, next_ifd=0, extra=b""):
    # Little endian, IFD0 at 8.
    body = struct.pack("<2sHI", b"II", 42, 8) + struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        body += struct.pack("<HHII", tag, kind, count, value)
    return body + struct.pack("<I", next_ifd) + extra


GOOD_EXIF = exif([(0x0112, 3, 1, 6), (0x8769, 4, 1, 38)], 0) + struct.pack("<H", 1) + \
    struct.pack("<HHII", 0xA002, 3, 1, 8) + struct.pack("<I", 0)
LOOP_EXIF = exif([(0x0112, 3, 1, 6)], 8)
FAR_EXIF = exif([(0x010F, 2, 0xFFFFFFFF, 8)])
SUB_LOOP_EXIF = exif([(0x8769, 4, 1, 8)])


def profile(size):
    p = bytearray(b"\x5a" * size)
    p[0:4] = struct.pack(">I", size)
    p[16:20] = b"RGB "
    return bytes(p)


def jpeg(markers):
    buf = io.BytesIO()
    Image.new("RGB", (8, 8), (200, 40, 10)).save(buf, "JPEG", quality=50)
    data = buf.getvalue()
    out = data[:2]
    for code, payload in markers:
        out += struct.pack(">BBH", 0xFF, code, len(payload) + 2) + payload
    return out + data[2:]


def icc(seq, count, data):
    return b"ICC_PROFILE\0" + bytes([seq, count]) + data


def png(chunks):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0))
    for kind, data in chunks:
        out += chunk(kind, data)
    out += chunk(b"IDAT", zlib.compress(b"\0" + b"\x80" * 6 + b"\0" + b"\x40" * 6))
    return out + chunk(b"IEND", b"")


def main():
    p = profile(400)
    xmp = b"<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"
    jpegs = {
        "metadata_kept.jpg": [(0xE1, b"Exif\0\0" + GOOD_EXIF), (0xE1, b"http://ns.adobe.com/xap/1.0/\0" + xmp),
                              (0xE2, icc(1, 2, p[:200])), (0xE2, icc(2, 2, p[200:])), (0xFE, b"comment")],
        "metadata_ifd_loop.jpg": [(0xE1, b"Exif\0\0" + LOOP_EXIF)],
        "metadata_sub_loop.jpg": [(0xE1, b"Exif\0\0" + SUB_LOOP_EXIF)],
        "metadata_count_2_32.jpg": [(0xE1, b"Exif\0\0" + FAR_EXIF)],
        "metadata_icc_holes.jpg": [(0xE2, icc(1, 3, p[:200])), (0xE2, icc(3, 3, p[200:]))],
    }
    for name, markers in jpegs.items():
        open(os.path.join(HERE, "seeds", "jpeg", name), "wb").write(jpeg(markers))
    pngs = {
        "metadata_kept.png": [(b"iCCP", b"icc\0\0" + zlib.compress(p)), (b"eXIf", GOOD_EXIF),
                              (b"iTXt", b"XML:com.adobe.xmp\0\0\0\0\0" + xmp), (b"tEXt", b"Comment\0hi"),
                              (b"gAMA", struct.pack(">I", 45455))],
        "metadata_ifd_loop.png": [(b"eXIf", LOOP_EXIF)],
        "metadata_icc_bomb.png": [(b"iCCP", b"icc\0\0" + zlib.compress(b"\0" * (9 << 20), 9))],
    }
    for name, chunks in pngs.items():
        open(os.path.join(HERE, "seeds", "png", name), "wb").write(png(chunks))


if __name__ == "__main__":
    main()
