// The program's icon at every size the desktop gets: the same landscape, only finer.
#include <gtest/gtest.h>

#include "resources/icondrawing.h"

namespace {

constexpr std::uint32_t Frame = 0xFF303030, Sun = 0xFFFFD020, Hill = 0xFF208030;

TEST(Icon, EverySizeShowsTheSameLandscape) {
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint32_t> pixels = DrawIcon(size);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size));
    // A point of the 32 x 32 layout, at this size.
    auto at = [&](double x, double y) {
      return pixels[static_cast<std::size_t>(y * size / 32) * size + static_cast<std::size_t>(x * size / 32)];
    };
    EXPECT_EQ(at(0, 0), Frame);
    EXPECT_EQ(at(31.9, 31.9), Frame);
    EXPECT_EQ(at(22.5, 9.5), Sun);
    EXPECT_EQ(at(16, 27), Hill);
    // The sky is blue and lighter at the horizon than at the top.
    const std::uint32_t top = at(6, 3), low = at(28, 19);
    EXPECT_EQ(top >> 16 & 0xFF, 0u);
    EXPECT_GT(low >> 8 & 0xFF, top >> 8 & 0xFF);
    for (std::uint32_t p : pixels) ASSERT_EQ(p >> 24, 0xFFu);  // opaque
  }
}

}  // namespace
