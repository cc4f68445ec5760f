/*
 * Sorts a file's head into a family by comparing the four-byte brands of its leading ftyp box with
 * two fixed lists, reading only the bytes it is given.
 */
#include "formats/heif/heifbrands.h"

#include <cstring>
#include <iterator>

namespace {

bool Among(const std::uint8_t* brand, const char* const* names, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (std::memcmp(brand, names[i], 4) == 0) return true;
  return false;
}

constexpr const char* AvifBrands[] = {"avif", "avis"};
constexpr const char* HeicBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};

}  // namespace

HeifFamily HeifFamilyOf(const std::uint8_t* head, std::size_t size) {
  static const char box[] = "ftyp";
  if (size < 12) {
    // The box size may be anything; its type must agree as far as it goes.
    for (std::size_t i = 4; i < size && i < 8; ++i)
      if (head[i] != static_cast<std::uint8_t>(box[i - 4])) return HeifFamily::None;
    // An empty head ends here too, having no byte that disagrees.
    return HeifFamily::TooShort;
  }
  if (std::memcmp(head + 4, box, 4) != 0) return HeifFamily::None;
  const std::uint32_t boxSize =
      (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) | (std::uint32_t{head[2]} << 8) | head[3];
  // The major brand, then (after the minor version) the compatible brands.
  std::size_t end = size;
  // A size below 16, such as the special values 0 (to the end of the file) and 1 (a 64-bit size
  // follows), leaves the whole head to be scanned.
  if (boxSize >= 16 && boxSize < end) end = boxSize;
  bool avif = false;
  bool heic = false;
  // With end at 24 the brands are read at 8, 16 and 20; the first step skips the minor version at
  // 12.
  for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
    avif = avif || Among(head + at, AvifBrands, std::size(AvifBrands));
    heic = heic || Among(head + at, HeicBrands, std::size(HeicBrands));
  }
  if (avif) return HeifFamily::Avif;
  return heic ? HeifFamily::Heic : HeifFamily::None;
}
