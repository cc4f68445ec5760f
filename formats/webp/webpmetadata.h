// The metadata of WebP files: the EXIF, ICCP and XMP chunks of the extended (VP8X)
// form, read through libwebp's demuxer and written through its muxer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/codec.h"

// Whether a file that starts with these bytes says (in its VP8X flags) that it holds
// metadata chunks.
bool WebpHasMetadata(const std::uint8_t* head, std::size_t size);
// The metadata of the whole file; none at all when the file cannot be demuxed, a
// block is unsound, or it comes to more than MaxMetadataBytes.
PictureMetadata WebpMetadataOf(const std::uint8_t* file, std::size_t size);

// The encoded file with the record's metadata added (the EXIF block without its
// thumbnail and with the saved size, an RGB profile, the XMP packet); false when the
// muxer fails.
bool AddWebpMetadata(const std::vector<std::uint8_t>& encoded, const ImageRecord& image,
                     std::vector<std::uint8_t>& out);
// Whether the record has metadata a WebP file keeps.
bool HasWebpMetadata(const ImageRecord& image);
