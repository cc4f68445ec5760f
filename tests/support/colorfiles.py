"""Files of the --to-srgb tests, made and checked with Pillow's ImageCms.

colorfiles.py make PROFILE OUT.png      a picture of test colors tagged with PROFILE
colorfiles.py srgb PROFILE IN OUT       OUT holds IN's pixels converted from PROFILE to
                                        sRGB (perceptual, black-point compensation),
                                        within 1, and says sRGB
"""
import io
import sys

from PIL import Image, ImageCms

COLORS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (200, 100, 50), (10, 20, 30), (90, 200, 160), (128, 128, 128)]


def make(profile, out):
    im = Image.new("RGB", (len(COLORS) * 8, 8))
    for i, c in enumerate(COLORS):
        im.paste(c, (i * 8, 0, i * 8 + 8, 8))
    im.save(out, icc_profile=open(profile, "rb").read())
    return 0


def srgb(profile, source, out):
    src = Image.open(source).convert("RGB")
    want = ImageCms.profileToProfile(src, ImageCms.ImageCmsProfile(profile), ImageCms.createProfile("sRGB"),
                                     renderingIntent=0, outputMode="RGB",
                                     flags=ImageCms.FLAGS["BLACKPOINTCOMPENSATION"])
    got = Image.open(out)
    problems = []
    if out.endswith(".png"):
        if "srgb" not in got.info:
            problems.append("no sRGB chunk")
        if got.info.get("icc_profile"):
            problems.append("a profile is left")
        tolerance = 1
    else:
        icc = got.info.get("icc_profile")
        if not icc:
            problems.append("no profile")
        else:
            name = ImageCms.getProfileDescription(ImageCms.ImageCmsProfile(io.BytesIO(icc))).strip()
            if "sRGB" not in name:
                problems.append("profile is " + name)
        tolerance = 6  # JPEG's own loss at quality 95
    got = got.convert("RGB")
    for i in range(len(COLORS)):
        a, b = want.getpixel((i * 8 + 4, 4)), got.getpixel((i * 8 + 4, 4))
        if max(abs(x - y) for x, y in zip(a, b)) > tolerance:
            problems.append("color %d: %s, want %s" % (i, b, a))
    for p in problems:
        print(p)
    return 1 if problems else 0


def main(argv):
    command, args = argv[1], argv[2:]
    return {"make": make, "srgb": srgb}[command](*args)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
