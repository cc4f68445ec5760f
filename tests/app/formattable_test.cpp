// The format table's rows: a GIF save leaves a record every writer takes, and every
// operation code names the cancel step of its codec (the codecs' common contract is
// in formatcontract_test.cpp).
#include "formats/formattable.h"
#include "app/longops.h"
#include "formats/bmp/bmp.h"
#include "formats/jpeg/jpeg.h"
#include "formats/png/png.h"
#include "formats/targa/targa.h"
#include "image/imagerecord.h"
#include "tests/support/fixture.h"

namespace {

using FormatRowsTest = ProgramTest;

// A GIF save leaves the cube's colors in a 24-bit record; the record stays sound
// for every writer after it.
TEST_F(FormatRowsTest, AfterAGifSaveOfTrueColorEveryWriterStillWrites) {
  PlaceImage(3, 2, 24, std::vector<BYTE>(18, 200));
  ASSERT_EQ(RunWriter(Window(), FormatGif, TempPath("first.gif")), 1);
  EXPECT_EQ(Window().NumColors, 256u);
  for (int code = FormatJpeg; code <= FormatPng; ++code) {
    const std::string path = TempPath("again" + std::to_string(code));
    EXPECT_EQ(RunWriter(Window(), code, path), 1) << "format " << code;
    EXPECT_TRUE(FileExists(path));
  }
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

TEST_F(FormatRowsTest, EachOperationCodeNamesItsCodecsCancelStep) {
  const std::pair<int, CancelStep> steps[] = {
      {OpNone, nullptr},
      {OpWriteJpeg, AbortJPEGWrite},
      {OpWriteBmp, nullptr},  // the BMP writer reports no progress
      {OpWriteGif, nullptr},  // the codec interface: a cancel is pending until a progress report
      {OpWriteTarga, AbortTargaWrite},
      {OpReadJpeg, AbortJPEGRead},
      {OpReadBmp, AbortBMPRead},
      {OpReadGif, nullptr},
      {OpReadTarga, AbortTargaRead},
      {OpSlideshowPause, nullptr},
      {OpWritePng, AbortPNGWrite},
      {OpReadPng, AbortPNGRead},
  };
  for (const auto& [code, step] : steps) EXPECT_EQ(FindCancelStep(code), step) << "operation " << code;
}

}  // namespace
