// What a file says about its picture besides the pixels: the EXIF block, the XMP
// packet, the ICC color profile, the comment, and PNG's color chunks. Readers fill
// it in, the image record keeps it through edits, writers put back what their
// format has a place for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PictureMetadata {
  // The EXIF block from its TIFF header on (without JPEG's "Exif\0\0").
  std::vector<std::uint8_t> Exif;
  // The XMP packet as the file holds it (UTF-8 XML).
  std::vector<std::uint8_t> Xmp;
  // The whole ICC profile, reassembled.
  std::vector<std::uint8_t> Icc;
  // The comment (JPEG's COM, PNG's "Comment" text), as bytes.
  std::string Comment;
  // PNG's sRGB (its rendering intent, -1 when absent), gAMA (4 bytes) and cHRM
  // (32 bytes) chunks, as read.
  int SrgbIntent = -1;
  std::vector<std::uint8_t> Gamma;
  std::vector<std::uint8_t> Chromaticities;
  // The orientation a format keeps outside its EXIF block (TIFF's Orientation tag),
  // 1 to 8; it comes before the EXIF block's. 0: the file has none of its own.
  int Orientation = 0;

  bool Empty() const {
    return Exif.empty() && Xmp.empty() && Icc.empty() && Comment.empty() && SrgbIntent < 0 && Gamma.empty() &&
           Chromaticities.empty() && Orientation == 0;
  }
  std::size_t Bytes() const {
    return Exif.size() + Xmp.size() + Icc.size() + Comment.size() + Gamma.size() + Chromaticities.size();
  }
  bool operator==(const PictureMetadata&) const = default;
};

// A file whose metadata comes to more than this keeps none of it (the picture
// still loads): no file's honest metadata is near it, and it bounds what a
// hostile file can make the reader hold.
constexpr std::size_t MaxMetadataBytes = std::size_t{8} << 20;
