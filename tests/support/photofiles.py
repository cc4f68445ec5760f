#!/usr/bin/python3
# Photo files and their independent readings for the metadata and orientation
# tests: pictures made with Pillow and tagged with exiftool, read back by both.
#
#   photofiles.py make FILE.jpg [ORIENTATION]   an asymmetric photo with EXIF (and a
#                                              thumbnail), XMP, an sRGB profile, a comment
#   photofiles.py orient FILE N                 exiftool -n -Orientation=N
#   photofiles.py bigicc FILE.jpg BYTES         gives the file a profile of that size
#   photofiles.py pixels FILE OUT [upright]     the RGB pixels Pillow reads ("W H\n", rows),
#                                              upright by ImageOps.exif_transpose when asked
#   photofiles.py same FILE ORACLE TOLERANCE    whether FILE's pixels are ORACLE's within it
#                                              (each sample, or "mean:N" on the mean)
#   photofiles.py kept IN OUT [LEFT]            whether OUT keeps IN's metadata: every EXIF
#                                              tag but the thumbnail's, the orientation and
#                                              the size tags; the XMP packet and the ICC
#                                              profile byte for byte; the comment. LEFT
#                                              names the parts OUT's format has no place
#                                              for, comma-separated: exif, icc, comment
#   photofiles.py none FILE                     whether FILE carries no metadata
#   photofiles.py tag FILE NAME                 one tag's value as exiftool -n reads it
import json
import subprocess
import sys

from PIL import Image, ImageCms, ImageDraw, ImageOps


def exiftool(*args):
    return subprocess.run(["exiftool", *args], check=True, capture_output=True).stdout


def make(path, orientation="1"):
    im = Image.new("RGB", (64, 40), (20, 30, 200))
    d = ImageDraw.Draw(im)
    d.rectangle([0, 0, 23, 15], fill=(250, 0, 0))
    d.rectangle([48, 24, 63, 39], fill=(0, 250, 0))
    d.rectangle([0, 32, 7, 39], fill=(250, 250, 0))
    im.save(path, quality=100, subsampling=0)
    thumb = path + ".thumb.jpg"
    Image.new("RGB", (16, 10), (1, 2, 3)).save(thumb)
    icc = path + ".icc"
    open(icc, "wb").write(ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes())
    exiftool("-q", "-overwrite_original", "-n", "-Orientation=" + orientation, "-Make=Paxim Test",
             "-Model=Camera 1", "-LensModel=Lens 50mm", "-ExposureTime=0.004", "-FNumber=2.8",
             "-DateTimeOriginal=2024:05:06 07:08:09", "-GPSLatitude=48.5", "-GPSLatitudeRef=N",
             "-GPSLongitude=2.25", "-GPSLongitudeRef=E", "-ExifImageWidth=64", "-ExifImageHeight=40",
             "-XMP-dc:Title=A title", "-XMP-dc:Creator=Someone", "-Comment=A comment",
             "-ThumbnailImage<=" + thumb, "-ICC_Profile<=" + icc, path)


def bigicc(path, size):
    size = int(size)
    header = bytearray(ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()[:128])
    header[0:4] = size.to_bytes(4, "big")
    profile = bytes(header) + bytes((i * 7 + 3) % 251 for i in range(size - 128))
    icc = path + ".big.icc"
    open(icc, "wb").write(profile)
    exiftool("-q", "-overwrite_original", "-ICC_Profile<=" + icc, path)


def pixels(path, out, upright=None):
    im = Image.open(path)
    if upright:
        im = ImageOps.exif_transpose(im)
    im = im.convert("RGB")
    with open(out, "wb") as f:
        f.write(b"%d %d\n" % im.size)
        f.write(im.tobytes())


def same(path, oracle, tolerance):
    im = Image.open(path).convert("RGB")
    data = open(oracle, "rb").read()
    head, body = data.split(b"\n", 1)
    size = tuple(int(v) for v in head.split())
    if im.size != size:
        print("size %s, the oracle's %s" % (im.size, size))
        return 1
    differences = [abs(a - b) for a, b in zip(im.tobytes(), body)]
    if tolerance.startswith("mean:"):
        # A lossy save: the samples' mean difference, which a wrong turn or flip of
        # an asymmetric picture makes large.
        mean = sum(differences) / len(differences)
        if mean > float(tolerance[5:]):
            print("pixels differ by %.1f on the mean" % mean)
            return 1
        return 0
    worst = max(differences)
    if worst > int(tolerance):
        print("pixels differ by up to %d" % worst)
        return 1
    return 0


# What a save may change: the file's own description, the thumbnail, the orientation
# and the sizes, and the parts exiftool derives from them.
IGNORED_GROUPS = {"ExifTool", "System", "File", "Composite", "JFIF", "PNG", "IFD1", "ICC-header",
                  "RIFF", "QuickTime", "Meta", "Jpeg2000"}
IGNORED_TAGS = {"Orientation", "ExifImageWidth", "ExifImageHeight", "ThumbnailImage"}


def tags(path, left=()):
    data = json.loads(exiftool("-j", "-G1", "-a", "-n", "-b", path))[0]
    return {k: v for k, v in data.items()
            if k.split(":")[0] not in IGNORED_GROUPS and k.split(":")[-1] not in IGNORED_TAGS
            and k != "SourceFile" and ("exif" not in left or k.startswith(("XMP", "ICC")))
            and ("icc" not in left or not k.startswith("ICC"))}


def profile(path):
    # exiftool reads the profile of every format here but JPEG XL's codestream.
    return exiftool("-b", "-ICC_Profile", path)


def comment(path):
    data = json.loads(exiftool("-j", "-Comment", path))[0]
    return data.get("Comment")


def kept(before, after, left=""):
    left = set(left.split(",")) if left else set()
    failures = []
    a, b = tags(before, left), tags(after, left)
    for k in sorted(set(a) | set(b)):
        if a.get(k) != b.get(k):
            failures.append("%s: %r became %r" % (k, str(a.get(k))[:60], str(b.get(k))[:60]))
    if exiftool("-b", "-XMP", before) != exiftool("-b", "-XMP", after):
        failures.append("the XMP packet changed")
    if "icc" not in left and profile(before) != profile(after):
        failures.append("the ICC profile changed")
    if "comment" not in left and comment(before) != comment(after):
        failures.append("the comment changed")
    for f in failures:
        print(f)
    return 1 if failures else 0


def none(path):
    data = json.loads(exiftool("-j", "-G1", "-a", path))[0]
    found = [k for k in data if k != "SourceFile" and
             k.split(":")[0] not in {"ExifTool", "System", "File", "Composite", "JFIF", "PNG"}]
    found += ["Comment"] if comment(path) is not None else []
    if Image.open(path).info.get("icc_profile"):
        found.append("icc_profile")
    for k in found:
        print(k)
    return 1 if found else 0


def tag(path, name):
    data = json.loads(exiftool("-j", "-n", "-" + name, path))[0]
    print(data.get(name, ""))
    return 0


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "make":
        make(*args)
    elif command == "orient":
        exiftool("-q", "-overwrite_original", "-n", "-Orientation=" + args[1], args[0])
    elif command == "bigicc":
        bigicc(*args)
    elif command == "pixels":
        pixels(*args)
    else:
        return {"same": same, "kept": kept, "none": none, "tag": tag}[command](*args)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
