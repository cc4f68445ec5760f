// The format table's rows: a GIF save leaves a record every writer takes (the
// codecs' common contract is in formatcontract_test.cpp).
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

}  // namespace
