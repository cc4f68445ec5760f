// Photos opened by the window: upright by their EXIF orientation when "Turn Photos
// Upright" is on (the default), as stored when it is off; the oracle is Pillow's
// ImageOps.exif_transpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/commands.h"
#include "app/orientation.h"
#include "formats/metadata/exif.h"
#include "tests/support/fixture.h"
#include "tests/support/photofiles.h"

namespace {

// Opens JPEG photos of known orientation and compares the window's pixels and EXIF record with
// what the helper script extracted from the same file. Each photo is opened twice, with upright
// turning on and then off, so the setting must be on when a round begins. A separate table test
// checks the flips and quarter turns chosen for each number, without a window.
class OrientationTest : public ProgramTest {
 protected:
  int ExifOrientationOfRecord() { return ExifOrientation(Window().Metadata.Exif); }
  // The largest difference between the record's pixels and the oracle's; -1 when the
  // sizes differ.
  int Difference(const photofiles::Pixels& oracle) {
    TImageWindow& w = Window();
    // An 8-bit picture also gives -1, since the loop below reads three bytes a pixel.
    if (w.Width != oracle.Width || w.Height != oracle.Height || w.Is8Bit) return -1;
    int worst = 0;
    for (LONG y = 0; y < w.Height; ++y) {
      // The window's rows run bottom-up in blue, green, red order, the oracle's top-down in red,
      // green, blue: with a height of 3, y = 0 reads stored row 2, and c = 0 reads byte 2 of a
      // pixel.
      const BYTE* row = w.Bits + static_cast<std::size_t>(w.Height - 1 - y) * w.RowBytes;
      const unsigned char* want = oracle.Rgb.data() + static_cast<std::size_t>(y) * w.Width * 3;
      for (LONG x = 0; x < w.Width; ++x)
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(row[x * 3 + 2 - c] - want[x * 3 + c]));
    }
    return worst;
  }
};

TEST_F(OrientationTest, TheEightOrientationsOpenUprightOrAsStored) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const std::string in = TempPath("in" + std::to_string(orientation) + ".jpg");
    ASSERT_EQ(photofiles::Script({"make", in, std::to_string(orientation)}).status, 0);
    const std::string upright = TempPath("upright.rgb"), stored = TempPath("stored.rgb");
    ASSERT_EQ(photofiles::Script({"pixels", in, upright, "upright"}).status, 0);
    ASSERT_EQ(photofiles::Script({"pixels", in, stored}).status, 0);

    ASSERT_TRUE(Window().AutoOrient);
    ASSERT_TRUE(Window().OpenNamedFile(in.c_str()));
    EXPECT_EQ(Difference(photofiles::ReadPixels(upright)), 0);
    // The pixels are already turned; a record that kept the old number would have them turned
    // again.
    EXPECT_EQ(ExifOrientationOfRecord(), 1);

    Command(CM_AUTOORIENT);
    ASSERT_FALSE(Window().AutoOrient);
    ASSERT_TRUE(Window().OpenNamedFile(in.c_str()));
    EXPECT_EQ(Difference(photofiles::ReadPixels(stored)), 0);
    EXPECT_EQ(ExifOrientationOfRecord(), orientation);
    // Switches the setting back on, as the next round's first check needs it.
    Command(CM_AUTOORIENT);
  }
}

// The steps each orientation takes, as EXIF numbers them.
TEST(UprightStepsTest, EachOrientationMirrorsThenTurns) {
  struct Case {
    int Orientation;
    bool Horizontal, Vertical;
    int Turns;
  };
  // The flip comes before the clockwise turns: 5 mirrors left to right, then turns three quarters.
  // 0 and 9 lie outside EXIF's 1 to 8 and take no step.
  const Case cases[] = {{0, false, false, 0}, {1, false, false, 0}, {2, true, false, 0},  {3, false, false, 2},
                        {4, false, true, 0},  {5, true, false, 3},  {6, false, false, 1}, {7, true, false, 1},
                        {8, false, false, 3}, {9, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Orientation);
    const UprightSteps s = UprightStepsFor(c.Orientation);
    EXPECT_EQ(s.FlipHorizontal, c.Horizontal);
    EXPECT_EQ(s.FlipVertical, c.Vertical);
    EXPECT_EQ(s.QuarterTurns, c.Turns);
  }
}

}  // namespace
