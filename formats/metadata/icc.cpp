/*
 * Reads an ICC header's big-endian size and its color space code to tell whether a block is whole
 * and what data it describes.
 */
#include "formats/metadata/icc.h"

#include <cstring>

namespace {

bool ColorSpaceIs(const std::vector<std::uint8_t>& icc, const char (&code)[5]) {
  // The size test runs first, so bytes 16 to 19 exist when compared.
  return icc.size() >= IccHeaderBytes && std::memcmp(icc.data() + 16, code, 4) == 0;
}

}  // namespace

bool IccProfileSound(const std::vector<std::uint8_t>& icc) {
  if (icc.size() < IccHeaderBytes) return false;
  const std::uint32_t size =
      std::uint32_t{icc[0]} << 24 | std::uint32_t{icc[1]} << 16 | std::uint32_t{icc[2]} << 8 | icc[3];
  return size == icc.size();
}

bool IccProfileIsRgb(const std::vector<std::uint8_t>& icc) { return ColorSpaceIs(icc, "RGB "); }

bool IccProfileIsGray(const std::vector<std::uint8_t>& icc) { return ColorSpaceIs(icc, "GRAY"); }
