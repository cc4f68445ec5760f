// Crop, the flips and the quarter turns as menu commands on the image record: the
// new dimensions, header and rows, what happens to the selection and the color
// table, and the refusals.
#include <cstring>

#include "app/commands.h"
#include "edittest.h"
#include "image/imagerecord.h"

namespace edittest {
namespace {

class CommandsTest : public EditTest {
 protected:
  // The record is sound for its dimensions: header, row size and image size agree.
  void ExpectRecord(LONG width, LONG height) {
    TImageWindow& w = Window();
    EXPECT_EQ(w.Width, width);
    EXPECT_EQ(w.Height, height);
    EXPECT_EQ(w.RowBytes, DibRowBytes(width, w.Is8Bit ? 8 : 24));
    EXPECT_EQ(w.ImageSize, static_cast<DWORD>(w.RowBytes) * static_cast<DWORD>(height));
    EXPECT_EQ(w.DibHeader.biWidth, width);
    EXPECT_EQ(w.DibHeader.biHeight, height);
    EXPECT_EQ(w.DibHeader.biBitCount, w.Is8Bit ? 8 : 24);
    EXPECT_EQ(w.DibHeader.biSizeImage, w.ImageSize);
  }
  void ExpectZeroPadding() {
    TImageWindow& w = Window();
    const LONG used = w.Width * (w.Is8Bit ? 1 : 3);
    for (LONG row = 0; row < w.Height; ++row)
      for (LONG i = used; i < w.RowBytes; ++i)
        ASSERT_EQ(w.Bits[static_cast<std::size_t>(row) * w.RowBytes + i], 0) << "row " << row << " byte " << i;
  }
  // The record's pixel (x, y) is the picture's pixel (sx, sy).
  void ExpectPicturePixel(LONG x, LONG y, LONG sx, LONG sy) {
    const std::uint32_t c = PictureColor(sx, sy);
    const BYTE* p = RecordPixel(x, y);
    if (Window().Is8Bit) {
      EXPECT_EQ(p[0], static_cast<BYTE>(c >> 16)) << x << "," << y;
    } else {
      EXPECT_EQ(p[0], static_cast<BYTE>(c)) << x << "," << y;
      EXPECT_EQ(p[1], static_cast<BYTE>(c >> 8)) << x << "," << y;
      EXPECT_EQ(p[2], static_cast<BYTE>(c >> 16)) << x << "," << y;
    }
  }
};

TEST_F(CommandsTest, CropKeepsTheSelectedRectangle) {
  for (int bits : {24, 8}) {
    ShowPicture(50, 40, bits);
    Drag(10, 20, 19, 29);
    ASSERT_TRUE(Window().Selection.Active);
    Command(CM_CROP);
    ExpectRecord(10, 10);
    ExpectPicturePixel(0, 0, 10, 20);
    ExpectPicturePixel(9, 9, 19, 29);
    ExpectPicturePixel(3, 7, 13, 27);
    ExpectZeroPadding();
    EXPECT_FALSE(Window().Selection.Active);
    if (bits == 8) {
      EXPECT_EQ(Window().NumColors, 256u);
      EXPECT_EQ(Window().DibHeader.biClrUsed, 256u);
      EXPECT_EQ(Window().ColorTable[200].rgbRed, 200);
    }
  }
  EXPECT_EQ(Caption(), "Paxim 1.5 - PICTURE.BMP*: 10x10x256");
}

TEST_F(CommandsTest, CropWithoutASelectionDoesNothing) {
  ShowPicture(50, 40);
  Command(CM_CROP);
  ExpectRecord(50, 40);
}

// A selection whose corners lie outside the image (made for an earlier, larger
// image) is brought inside it: nothing is read outside the rows.
TEST_F(CommandsTest, CropOfAStaleSelectionStaysInsideTheImage) {
  ShowPicture(30, 20);
  Select(25, 15, 70, 90);
  Command(CM_CROP);
  ExpectRecord(5, 5);
  ExpectPicturePixel(0, 0, 25, 15);
  ShowPicture(30, 20);
  Select(40, 50, 60, 70);
  Command(CM_CROP);
  ExpectRecord(1, 1);
  ExpectPicturePixel(0, 0, 29, 19);
}

TEST_F(CommandsTest, FlipsMirrorInPlaceAndKeepTheSelection) {
  ShowPicture(7, 5);
  Select(1, 1, 3, 4);
  const BYTE* before = Window().Bits;
  Command(CM_FLIPHORIZONTAL);
  ExpectPicturePixel(0, 0, 6, 0);
  ExpectPicturePixel(6, 4, 0, 4);
  ExpectPicturePixel(3, 2, 3, 2);
  Command(CM_FLIPVERTICAL);
  ExpectPicturePixel(0, 0, 6, 4);
  ExpectPicturePixel(2, 2, 4, 2);
  EXPECT_EQ(Window().Bits, before);
  ExpectZeroPadding();
  EXPECT_TRUE(Window().Selection.Active);
  EXPECT_EQ(Window().Selection.EndY, 4);
  ExpectRecord(7, 5);
}

TEST_F(CommandsTest, RotationsTurnByAQuarterAndDropTheSelection) {
  ShowPicture(3, 2);
  Select(0, 0, 2, 1);
  Command(CM_ROTATECW);
  ExpectRecord(2, 3);
  EXPECT_EQ(Window().RowBytes, 8);
  ExpectPicturePixel(0, 0, 0, 1);  // the old bottom-left pixel
  ExpectPicturePixel(1, 2, 2, 0);
  ExpectZeroPadding();
  EXPECT_FALSE(Window().Selection.Active);
  EXPECT_EQ(Window().Selection.EndX, 2) << "the corners stay as they were";
  Command(CM_ROTATECCW);
  ExpectRecord(3, 2);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 3; ++x) ExpectPicturePixel(x, y, x, y);
  EXPECT_EQ(Caption(), "Paxim 1.5 - PICTURE.BMP*: 3x2x16.7 Million");
}

TEST_F(CommandsTest, RotatingAnEightBitImageKeepsItsColorTable) {
  ShowPicture(5, 3, 8);
  Window().NumColors = 200;
  Window().DibHeader.biClrUsed = Window().DibHeader.biClrImportant = 200;
  Command(CM_ROTATECCW);
  ExpectRecord(3, 5);
  ExpectPicturePixel(0, 0, 4, 0);
  EXPECT_EQ(Window().NumColors, 200u);
  EXPECT_EQ(Window().DibHeader.biClrUsed, 200u);
  EXPECT_EQ(Window().DibHeader.biClrImportant, 200u);
  EXPECT_EQ(Window().ColorTable[77].rgbGreen, 77);
  EXPECT_EQ(Caption(), "Paxim 1.5 - PICTURE.BMP*: 3x5x200");
}

TEST_F(CommandsTest, CommandsWaitForAnImage) {
  for (UINT id : {CM_CROP, CM_FLIPHORIZONTAL, CM_FLIPVERTICAL, CM_ROTATECW, CM_ROTATECCW}) Command(id);
  EXPECT_FALSE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, nullptr);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

// The picture shown after a command is the new one, outline and all.
TEST_F(CommandsTest, TheWindowShowsTheResult) {
  ShowPicture(100, 80);
  Drag(10, 20, 59, 49);
  Command(CM_CROP);
  RunUntilIdle();
  // A window is never narrower than the desktop's minimum, so the client may be wider.
  EXPECT_GE(ClientWidth(), 50);
  EXPECT_EQ(ClientHeight(), 30);
  for (LONG y = 0; y < 30; ++y)
    for (LONG x = 0; x < 50; ++x) ASSERT_EQ(Pixel(x, y), PictureColor(x + 10, y + 20)) << x << "," << y;
  Command(CM_ROTATECW);
  EXPECT_GE(ClientWidth(), 30);
  EXPECT_EQ(ClientHeight(), 50);
  EXPECT_EQ(Pixel(0, 0), PictureColor(10, 49));
}

}  // namespace
}  // namespace edittest
