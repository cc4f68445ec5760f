// The fixture of the editing tests.
#include "edittest.h"

#include <algorithm>
#include <string>

#include "platform/win/input.h"

namespace edittest {

// Blue holds the column and green the row, so positions stay distinct up to 256 by 256. Pixel (10,
// 20) has red 30 + 100 + 17 = 147, which gives 0x93140A.
std::uint32_t PictureColor(LONG x, LONG y) {
  const std::uint32_t blue = static_cast<std::uint32_t>(x) & 0xFF, green = static_cast<std::uint32_t>(y) & 0xFF;
  const std::uint32_t red = static_cast<std::uint32_t>(x * 3 + y * 5 + 17) & 0xFF;
  return (red << 16) | (green << 8) | blue;
}

std::vector<BYTE> PicturePixels(LONG width, LONG height, int bits) {
  std::vector<BYTE> px;
  px.reserve(static_cast<std::size_t>(width) * height * (bits / 8));
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const std::uint32_t c = PictureColor(x, y);
      if (bits == 8) {
        // The red byte serves as the index. It mixes x and y, so neighbors differ, but distant
        // pixels can share one: (5, 0) and (0, 3) both give 32.
        px.push_back(static_cast<BYTE>(c >> 16));
      } else {
        px.push_back(static_cast<BYTE>(c));
        px.push_back(static_cast<BYTE>(c >> 8));
        px.push_back(static_cast<BYTE>(c >> 16));
      }
    }
  return px;
}

std::vector<RGBQUAD> GrayTable() {
  std::vector<RGBQUAD> t(256);
  for (int i = 0; i < 256; ++i) t[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  return t;
}

void EditTest::ShowPicture(LONG width, LONG height, int bits) {
  PlaceImage(width, height, bits, PicturePixels(width, height, bits), bits == 8 ? GrayTable() : std::vector<RGBQUAD>{});
  // The title has to be in place before UpdateCaption, as the caption tests expect it there.
  Window().File.Title = "PICTURE.BMP";
  Window().FitWindow();
  Window().UpdateCaption();
  RunUntilIdle();
}

void EditTest::LeftDown(int x, int y) {
  win::input::MouseButton(Hwnd(), WM_LBUTTONDOWN, x, y);
  RunUntilIdle();
}

void EditTest::MoveTo(int x, int y) {
  // The cursor moves along with the message, because the drag's timer reads the cursor and not the
  // message's coordinates.
  PlaceCursor(x, y);
  win::input::MouseMove(Hwnd(), x, y);
  RunUntilIdle();
}

void EditTest::LeftUp(int x, int y) {
  win::input::MouseButton(Hwnd(), WM_LBUTTONUP, x, y);
  RunUntilIdle();
}

void EditTest::RightDown(int x, int y) {
  win::input::MouseButton(Hwnd(), WM_RBUTTONDOWN, x, y);
  RunUntilIdle();
}

// The corners are stored unchecked and no mouse message is sent, so a test can also set a
// selection that lies outside the image.
void EditTest::Select(LONG x0, LONG y0, LONG x1, LONG y1) {
  TImageWindow& w = Window();
  w.Selection.StartX = x0;
  w.Selection.StartY = y0;
  w.Selection.EndX = x1;
  w.Selection.EndY = y1;
  w.Selection.Active = 1;
}

void EditTest::Drag(int x0, int y0, int x1, int y1) {
  LeftDown(x0, y0);
  MoveTo(x1, y1);
  LeftUp(x1, y1);
}

void EditTest::PlaceCursor(int x, int y) {
  POINT p{x, y};
  // The cursor position is kept in screen coordinates, hence the conversion from the client point.
  ClientToScreen(Hwnd(), &p);
  Headless().SetCursorPos(p);
}

void EditTest::Tick() {
  Headless().Advance(100);
  RunUntilIdle();
}

void EditTest::ExpectShown(const char* when) { ExpectShownWithOutline(-1, -1, -1, -1, when); }

// Expected colors come straight from PictureColor, so this fits a 24-bit picture only; an 8-bit
// one is shown in grays. A negative left or top corner means no outline at all.
void EditTest::ExpectShownWithOutline(LONG x0, LONG y0, LONG x1, LONG y1, const char* when) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // The client can be larger than what is left of the image after scrolling; the area beyond the
  // picture is not compared.
  const LONG w = std::min<LONG>(ClientWidth(), Window().Width - XPos());
  const LONG h = std::min<LONG>(ClientHeight(), Window().Height - YPos());
  int wrong = 0;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      const LONG ix = x + XPos(), iy = y + YPos();
      const bool onOutline =
          x0 >= 0 && ix >= x0 && ix <= x1 && iy >= y0 && iy <= y1 && (ix == x0 || ix == x1 || iy == y0 || iy == y1);
      const std::uint32_t expected = onOutline ? PictureColor(ix, iy) ^ 0xFFFFFF : PictureColor(ix, iy);
      // Every mismatch is counted, but only the first five are described, to keep a badly wrong
      // picture readable.
      if (Pixel(x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << when << ": client pixel (" << x << ", " << y << ") is " << std::hex << Pixel(x, y) << ", not "
                      << expected << (onOutline ? " (outline)" : "");
    }
  EXPECT_EQ(wrong, 0) << when;
}

const BYTE* EditTest::RecordPixel(LONG x, LONG y) {
  TImageWindow& w = Window();
  // Rows are stored bottom-up, so displayed row 0 is the last one in memory. In a 3 by 2 picture
  // of 24 bits, with rows padded to 12 bytes, pixel (2, 0) starts at 1 * 12 + 2 * 3 = 18.
  // Coordinates are not checked against the image.
  return w.Bits + static_cast<std::size_t>(w.Height - 1 - y) * w.RowBytes + x * (w.Is8Bit ? 1 : 3);
}

}  // namespace edittest
