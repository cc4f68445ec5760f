// The metadata of PNG files: eXIf (the EXIF block), iTXt "XML:com.adobe.xmp" (the
// XMP packet), iCCP (the ICC profile, deflated), the sRGB, gAMA and cHRM color
// chunks, and the "Comment" text.
#pragma once
#include <cstdint>

#include "formats/codec.h"
#include "formats/png/pnginput.h"
#include "formats/png/pngoutput.h"

// Whether the reader keeps this chunk as metadata.
bool PngMetadataChunk(std::uint32_t type);

// Gathers the metadata chunks before the image data. A chunk that is damaged (its
// CRC), malformed, or makes the metadata larger than MaxMetadataBytes drops all of it.
class PngMetadataReader {
 public:
  // Reads the chunk whose header was read last; false when the file ends first.
  bool Read(PngInput& in, std::uint32_t type, std::uint32_t length);
  // What was kept: nothing once anything was found broken.
  PictureMetadata Take();

 private:
  void Decode(std::uint32_t type, const std::vector<std::uint8_t>& data);
  void DecodeText(std::uint32_t type, const std::vector<std::uint8_t>& data);

  PictureMetadata Kept_;
  std::size_t Bytes_ = 0;
  bool Broken_ = false;
};

// Writes the record's metadata after IHDR: the color chunks, the EXIF block (without
// its thumbnail, with the saved size), the XMP packet and the comment. False when the
// stream refuses the bytes.
bool WritePngMetadata(PngOutput& out, const ImageRecord& image);
