#!/usr/bin/env bash
# Makes the AVIF, HEIC and JPEG XL fixtures with the formats' own tools (avifenc,
# heif-enc and heif-convert from libheif-examples, cjxl and djxl from libjxl-tools)
# and ImageMagick for the sources; the *.ref.png files are what the formats' own
# decoders give, which the reader must equal. Run from this folder; commit the result.
set -euo pipefail
# Sources: a 37 x 23 color gradient, the same with a varying alpha, a gray ramp, a
# 16-bit gradient, a two-frame GIF.
convert -size 37x23 gradient:'#ff2000-#0040ff' -swirl 90 PNG24:src-rgb.png
convert src-rgb.png \( -size 37x23 gradient:'#ffffff-#202020' -rotate 90 -resize 37x23\! \) \
  -alpha off -compose CopyOpacity -composite PNG32:src-rgba.png
convert -size 37x23 gradient:black-white -colorspace Gray -depth 8 -define png:color-type=0 src-gray.png
convert -size 37x23 gradient:'#ff2000-#0040ff' -swirl 60 -depth 16 PNG48:src-16.png
convert -size 37x23 xc:'#d02020' \( -size 37x23 xc:'#2020d0' \) -loop 0 -set delay 10 src-anim.gif

# AVIF: lossless (identity matrix, 4:4:4), lossy, with alpha, 10-bit, turned by irot.
avifenc -l src-rgb.png avif-lossless.avif >/dev/null
avifenc -l src-rgba.png avif-alpha.avif >/dev/null
heif-enc -q 40 -o avif-lossy.avif src-rgb.png >/dev/null
avifenc -d 10 src-16.png avif-10bit.avif >/dev/null
avifenc --irot 1 src-rgb.png avif-irot.avif >/dev/null
# HEIC: lossy x265, and with alpha.
heif-enc -q 50 -o heic-lossy.heic src-rgb.png >/dev/null
heif-enc -q 50 -o heic-alpha.heic src-rgba.png >/dev/null
for f in avif-lossy.avif avif-10bit.avif avif-irot.avif heic-lossy.heic heic-alpha.heic; do
  heif-convert "$f" "${f%.*}.ref.png" >/dev/null
done

# JPEG XL: lossless, lossy, with alpha, gray, the first frame of an animation.
cjxl -d 0 src-rgb.png jxl-lossless.jxl 2>/dev/null
cjxl -d 0 src-rgba.png jxl-alpha.jxl 2>/dev/null
cjxl -d 2 src-rgb.png jxl-lossy.jxl 2>/dev/null
cjxl -d 0 src-gray.png jxl-gray.jxl 2>/dev/null
cjxl -d 0 src-anim.gif jxl-anim.jxl 2>/dev/null
cjxl -d 0 --container=1 src-rgb.png jxl-container.jxl 2>/dev/null
djxl jxl-lossy.jxl jxl-lossy.ref.png 2>/dev/null
