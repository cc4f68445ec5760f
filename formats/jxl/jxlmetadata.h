// The metadata of JPEG XL files: the color profile of the decoded pixels (when they
// are not sRGB) and the Exif and "xml " (XMP) boxes of the container. The library
// turns the picture by the codestream's orientation, so the EXIF orientation read
// says 1 (nothing turns the picture again) and so does the one saved.
#pragma once
#include <jxl/decode.h>
#include <jxl/encode.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/codec.h"

// At JXL_DEC_COLOR_ENCODING: the ICC profile the decoded pixels are in; empty when
// they are sRGB (or gray of sRGB's white and curve), or the profile is unsound or larger than MaxMetadataBytes.
std::vector<std::uint8_t> JxlPixelProfile(const JxlDecoder* d);
// The Exif and XMP boxes of the whole file (compressed ones decompressed) into m;
// m is left with nothing (the profile too) when a box is malformed or they come to
// more than what is left of MaxMetadataBytes after what m holds.
void ReadJxlBoxes(const std::uint8_t* data, std::size_t size, PictureMetadata& m);

// Tells the encoder the pixels' colors: the record's RGB profile, the colors PNG's
// gAMA and cHRM chunks describe, else sRGB. False when the encoder refuses them all.
// With a profile the codestream must keep the original color space
// (uses_original_profile): libjxl 0.7 decodes a lossy file of an ICC profile to
// linear sRGB otherwise.
bool SetJxlColors(JxlEncoder* e, const PictureMetadata& m);

// Whether the record has EXIF or XMP to go in boxes (which need the container).
bool HasJxlBoxes(const ImageRecord& w);
// Adds the boxes (the EXIF block without its thumbnail, with the saved size and
// orientation 1); the encoder was told JxlEncoderUseBoxes.
bool AddJxlBoxes(JxlEncoder* e, const ImageRecord& w);
