/*
 * Carries EXIF, XMP and ICC data between libheif and the program's picture records. Reading walks
 * the item list once, and every block copied draws on one shared byte budget; a failure at any
 * point returns an empty result, not a partial one. Writing is split in two because the profile
 * belongs on the image before encoding, while EXIF and XMP are attached to the handle that
 * encoding yields.
 */
#include "formats/heif/heifmetadata.h"

#include <cstring>
#include <string>
#include <vector>

#include "formats/color/colorprofile.h"
#include "formats/metadata/exif.h"
#include "formats/metadata/icc.h"

namespace {

// The blocks of that type: the EXIF block with its offset field taken away, the XMP
// packet as stored. False when one is larger than what is left of the budget.
bool Block(const heif_image_handle* handle, heif_item_id id, std::size_t& budget, std::vector<std::uint8_t>& out) {
  const std::size_t bytes = heif_image_handle_get_metadata_size(handle, id);
  if (bytes > budget) return false;
  // The size is charged before the copy, so several blocks together cannot exceed the limit that
  // one alone must meet.
  budget -= bytes;
  out.resize(bytes);
  return bytes == 0 || heif_image_handle_get_metadata(handle, id, out.data()).code == heif_error_Ok;
}

// An Exif item starts with the big-endian offset from its end to the TIFF header.
bool StripExifOffset(std::vector<std::uint8_t>& exif) {
  if (exif.size() < 4) return false;
  const std::size_t offset =
      std::size_t{exif[0]} << 24 | std::size_t{exif[1]} << 16 | std::size_t{exif[2]} << 8 | exif[3];
  // The size check above keeps this subtraction from wrapping. With 20 bytes and offset 6, 10
  // bytes go and 10 stay; an offset above 16 is refused.
  if (offset > exif.size() - 4) return false;
  exif.erase(exif.begin(), exif.begin() + 4 + static_cast<std::ptrdiff_t>(offset));
  return true;
}

}  // namespace

PictureMetadata HeifMetadataOf(const heif_image_handle* handle) {
  PictureMetadata m;
  std::size_t budget = MaxMetadataBytes;
  const int count = heif_image_handle_get_number_of_metadata_blocks(handle, nullptr);
  std::vector<heif_item_id> ids(static_cast<std::size_t>(count > 0 ? count : 0));
  if (count > 0) heif_image_handle_get_list_of_metadata_block_IDs(handle, nullptr, ids.data(), count);
  for (const heif_item_id id : ids) {
    const std::string type = heif_image_handle_get_metadata_type(handle, id);
    const std::string content = heif_image_handle_get_metadata_content_type(handle, id);
    // The first Exif item is the one used; later ones are skipped and cost no budget.
    if (type == "Exif" && m.Exif.empty()) {
      // The offset has to go first, so that the check and the orientation change see the block
      // from its TIFF header.
      if (!Block(handle, id, budget, m.Exif) || !StripExifOffset(m.Exif) || !ExifSound(m.Exif)) return {};
      SetExifOrientation(m.Exif, 1);
    } else if (type == "mime" && content == "application/rdf+xml" && m.Xmp.empty()) {
      if (!Block(handle, id, budget, m.Xmp)) return {};
    }
  }
  const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle);
  if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
    const std::size_t bytes = heif_image_handle_get_raw_color_profile_size(handle);
    if (bytes > budget) return {};
    m.Icc.resize(bytes);
    if (heif_image_handle_get_raw_color_profile(handle, m.Icc.data()).code != heif_error_Ok || !IccProfileSound(m.Icc))
      return {};
  }
  return m;
}

bool SetHeifProfile(heif_image* image, const ImageRecord& w) {
  const std::vector<std::uint8_t> icc = RgbProfileForSave(w.Metadata);
  // Having no profile to write counts as success.
  return icc.empty() || heif_image_set_raw_color_profile(image, "prof", icc.data(), icc.size()).code == heif_error_Ok;
}

bool AddHeifMetadata(heif_context* context, const heif_image_handle* handle, const ImageRecord& w) {
  if (!w.Metadata.Exif.empty()) {
    std::vector<std::uint8_t> exif = ExifForSave(w.Metadata.Exif, w.Width, w.Height);
    // The change is made on the local copy, so the record keeps its own block.
    SetExifOrientation(exif, 1);
    if (!exif.empty() &&
        heif_context_add_exif_metadata(context, handle, exif.data(), static_cast<int>(exif.size())).code !=
            heif_error_Ok)
      return false;
  }
  const std::vector<std::uint8_t>& xmp = w.Metadata.Xmp;
  return xmp.empty() ||
         heif_context_add_XMP_metadata(context, handle, xmp.data(), static_cast<int>(xmp.size())).code == heif_error_Ok;
}
