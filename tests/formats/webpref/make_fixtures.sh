#!/usr/bin/env bash
# Makes the WebP and TIFF test files from the three source pictures in webpref/
# (src_rgb.png, src_rgba.png, src_b.png) with the formats' own tools (cwebp, dwebp,
# img2webp from webp; tiffcp, tiff2rgba from libtiff-tools) and ImageMagick.
# The files are committed; run this only to remake them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
w="$here"
t="$here/../tiffref"
cd "$w"
cwebp -quiet -lossless src_rgb.png -o lossless.webp
cwebp -quiet -q 75 src_rgb.png -o lossy.webp
cwebp -quiet -lossless -exact src_rgba.png -o alpha_lossless.webp
cwebp -quiet -q 75 -alpha_q 100 src_rgba.png -o alpha_lossy.webp
convert src_b.png -define webp:lossless=true magick_lossless.webp
# Two frames: the first is the source itself.
img2webp -loop 0 -lossless -d 100 src_rgb.png -lossy -q 50 src_b.png -o animated.webp
# The tool's own decodes, with its default (fancy) upsampling.
dwebp -quiet lossy.webp -ppm -o lossy.ppm
dwebp -quiet alpha_lossy.webp -pam -o alpha_lossy.pam

cd "$t"
convert "$w/src_rgb.png" -compress none rgb_none.tif
tiffcp -c lzw rgb_none.tif rgb_lzw.tif
tiffcp -c zip:p2 rgb_none.tif rgb_deflate_predictor.tif
tiffcp -c packbits rgb_none.tif rgb_packbits.tif
tiffcp -c lzw -t -w 16 -l 16 rgb_none.tif rgb_tiled.tif
tiffcp -c none -p separate rgb_none.tif rgb_planes.tif
tiffcp -8 -c lzw rgb_none.tif rgb_bigtiff.tif
tiffcp -B rgb_none.tif rgb_bigendian.tif
convert "$w/src_rgb.png" -depth 16 -compress lzw rgb16.tif
convert "$w/src_rgba.png" -compress zip rgba.tif
convert "$w/src_rgb.png" -colorspace gray -depth 8 -compress lzw gray8.tif
convert "$w/src_rgb.png" -colorspace gray -depth 16 -compress zip gray16.tif
convert "$w/src_rgb.png" -colorspace gray -depth 8 gray8.png
convert "$w/src_b.png" -colors 200 -type palette -compress lzw palette8.tif
convert "$w/src_b.png" -colors 12 -type palette -depth 4 -compress none palette4.tif
convert "$w/src_b.png" -colorspace gray -monochrome -compress group4 bilevel_g4.tif
convert "$w/src_b.png" -colorspace gray -monochrome -compress fax bilevel_g3.tif
tiffcp -c none bilevel_g4.tif bilevel_none.tif
convert "$w/src_b.png" -colorspace cmyk -compress lzw cmyk.tif
tiffcp -c jpeg:90 rgb_none.tif rgb_jpeg.tif
tiffcp rgb_none.tif "$w/../tiffref/rgb_lzw.tif" multipage.tif
# libtiff's RGBA interface through its own tool, uncompressed, as references.
tiff2rgba -c none cmyk.tif cmyk.rgba.tif
tiff2rgba -c none rgb_jpeg.tif rgb_jpeg.rgba.tif
