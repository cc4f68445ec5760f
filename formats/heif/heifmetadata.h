// The metadata of AVIF and HEIC files: the Exif and XMP items of the primary image
// and its ICC color profile. The library turns the picture by the file's own
// rotation and mirroring, so the EXIF orientation read says 1 (nothing turns the
// picture again) and so does the one saved.
#pragma once
#include <libheif/heif.h>

#include "formats/codec.h"

// The image's metadata; none at all when a block is unsound or it comes to more than
// MaxMetadataBytes. An nclx color description gives no profile.
PictureMetadata HeifMetadataOf(const heif_image_handle* handle);
// The record's RGB profile (or the one PNG's color chunks describe) on the image,
// before it is encoded; false when the library refuses it.
bool SetHeifProfile(heif_image* image, const ImageRecord& w);
// The record's EXIF block (without its thumbnail, with the saved size and
// orientation 1) and XMP packet, added to the encoded image; false when the library
// refuses them.
bool AddHeifMetadata(heif_context* context, const heif_image_handle* handle, const ImageRecord& w);
