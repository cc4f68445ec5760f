// The metadata of JPEG files: APP1 "Exif", APP1 XMP, APP2 "ICC_PROFILE" chunks and
// COM markers, read from the markers the library saves and written as markers of
// their own after the JFIF marker.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/codec.h"
#include "formats/jpeg/jpegglue.h"

// Before jpeg_read_header: the library keeps the markers the metadata comes in.
void SaveJpegMetadataMarkers(jpeg_decompress_struct& info);
// After jpeg_read_header: the metadata of the saved markers; none at all when any of
// it is malformed (a cut marker, an EXIF block that points outside itself, an ICC
// profile whose chunks do not make one whole) or it comes to more than
// MaxMetadataBytes. Never throws.
PictureMetadata JpegMetadataOf(const jpeg_decompress_struct& info) noexcept;

// A marker to write: its code (JPEG_APP0 + n, JPEG_COM) and its data.
struct JpegMarker {
  int Code = 0;
  std::vector<std::uint8_t> Data;
};
// The markers for the record's metadata in a file of that many components (1: gray,
// 3: color). The EXIF block goes without its thumbnail and with the saved size; a
// block or packet too large for one marker is left out, with a warning; a profile of
// the other color model is left out.
std::vector<JpegMarker> JpegMetadataMarkers(const ImageRecord& image, int components, CodecReport& report);
// Writes them (after jpeg_start_compress).
void WriteJpegMarkers(jpeg_compress_struct& info, const std::vector<JpegMarker>& markers);
