#include "formats/tiff/tiffmetadata.h"

#include "formats/color/colorprofile.h"
#include "formats/metadata/icc.h"

namespace {

// A tag of bytes (UNDEFINED or BYTE values) as the library holds it, into out; false
// when it is larger than what is left of the budget.
bool BytesOf(TIFF* tif, ttag_t tag, std::size_t& budget, std::vector<std::uint8_t>& out) {
  std::uint32_t count = 0;
  void* data = nullptr;
  if (!TIFFGetField(tif, tag, &count, &data) || !data || count == 0) return true;
  if (count > budget) return false;
  budget -= count;
  const auto* p = static_cast<const std::uint8_t*>(data);
  out.assign(p, p + count);
  return true;
}

}  // namespace

PictureMetadata TiffMetadataOf(TIFF* tif) {
  PictureMetadata m;
  std::uint16_t orientation = 0;
  if (TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 && orientation <= 8)
    m.Orientation = orientation;
  // An unsound profile, or more than the budget, drops the rest with it; the
  // orientation says how the rows are laid out and stays.
  PictureMetadata orientationAlone;
  orientationAlone.Orientation = m.Orientation;
  std::size_t budget = MaxMetadataBytes;
  if (!BytesOf(tif, TIFFTAG_ICCPROFILE, budget, m.Icc) || (!m.Icc.empty() && !IccProfileSound(m.Icc)) ||
      !BytesOf(tif, TIFFTAG_XMLPACKET, budget, m.Xmp))
    return orientationAlone;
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
