// The JPEG XL signatures and the quality-to-distance map: no library needed.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/jxl/jxl.h"

namespace {

// Compares only the bytes at hand: a lone FF against FF 0A is TooShort, while an empty head is
// None before memcmp is reached.
JxlHead Prefix(const std::uint8_t* head, std::size_t size, const std::uint8_t* signature, std::size_t length) {
  const std::size_t n = std::min(size, length);
  if (n == 0 || std::memcmp(head, signature, n) != 0) return JxlHead::None;
  return n == length ? JxlHead::Yes : JxlHead::TooShort;
}

}  // namespace

JxlHead JxlHeadOf(const std::uint8_t* head, std::size_t size) {
  static const std::uint8_t codestream[] = {0xFF, 0x0A};
  static const std::uint8_t container[] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  const JxlHead bare = Prefix(head, size, codestream, sizeof codestream);
  // The signatures differ in their first byte, so a TooShort here cannot hide a container.
  if (bare != JxlHead::None) return bare;
  return Prefix(head, size, container, sizeof container);
}

float JxlDistanceOfQuality(int quality) {
  if (quality >= 100) return 0.0f;
  // Quality 90 gives 1.0; quality 0 gives about 45.5, which the cap cuts to 25.
  double distance = quality >= 30 ? 0.1 + (100 - quality) * 0.09 : 6.4 + std::pow(2.5, (30 - quality) / 5.0) / 6.25;
  return static_cast<float>(std::min(distance, 25.0));
}
