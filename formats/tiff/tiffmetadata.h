// The metadata of TIFF files: the Orientation tag, the ICC profile
// (TIFFTAG_ICCPROFILE) and the XMP packet (TIFFTAG_XMLPACKET) of the first page.
#pragma once
#include <tiffio.h>

#include "formats/codec.h"

// The page's metadata; the orientation alone when the profile is unsound or the
// profile and packet come to more than MaxMetadataBytes.
PictureMetadata TiffMetadataOf(TIFF* tif);
// Sets the page's profile (an RGB one, or the one PNG's color chunks describe) and
// XMP packet; false when the library refuses them.
bool SetTiffMetadata(TIFF* tif, const ImageRecord& image);
