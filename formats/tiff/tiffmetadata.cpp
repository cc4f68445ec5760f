#include "formats/tiff/tiffmetadata.h"

#include "formats/color/colorprofile.h"
#include "formats/metadata/icc.h"

namespace {

// A tag of bytes (UNDEFINED or BYTE values) as the library holds it.
std::vector<std::uint8_t> BytesOf(TIFF* tif, ttag_t tag) {
  std::uint32_t count = 0;
  void* data = nullptr;
  if (!TIFFGetField(tif, tag, &count, &data) || !data || count == 0 || count > MaxMetadataBytes) return {};
  const auto* p = static_cast<const std::uint8_t*>(data);
  return std::vector<std::uint8_t>(p, p + count);
}

}  // namespace

PictureMetadata TiffMetadataOf(TIFF* tif) {
  PictureMetadata m;
  std::uint16_t orientation = 0;
  if (TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 && orientation <= 8)
    m.Orientation = orientation;
  m.Icc = BytesOf(tif, TIFFTAG_ICCPROFILE);
  if (!IccProfileSound(m.Icc)) m.Icc.clear();
  m.Xmp = BytesOf(tif, TIFFTAG_XMLPACKET);
  if (m.Bytes() > MaxMetadataBytes) return {};
  return m;
}

bool SetTiffMetadata(TIFF* tif, const ImageRecord& image) {
  const std::vector<std::uint8_t> icc = RgbProfileForSave(image.Metadata);
  if (!icc.empty() && !TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data()))
    return false;
  const std::vector<std::uint8_t>& xmp = image.Metadata.Xmp;
  if (!xmp.empty() && !TIFFSetField(tif, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(xmp.size()), xmp.data()))
    return false;
  return true;
}
