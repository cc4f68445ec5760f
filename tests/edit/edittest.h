// The fixture of the editing tests: the program with a picture on display whose
// every pixel tells where it is, and the mouse driven as a user would.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/support/fixture.h"

namespace edittest {

// The color shown for image pixel (x, y) of the picture, as 0xRRGGBB.
std::uint32_t PictureColor(LONG x, LONG y);
// The picture's pixels, top row first: blue, green, red (24 bits) or one index.
std::vector<BYTE> PicturePixels(LONG width, LONG height, int bits);
// A 256-color table in which index i is gray i.
std::vector<RGBQUAD> GrayTable();

class EditTest : public ProgramTest {
 protected:
  // Places a 24-bit (or 8-bit) picture, fits the window to it and paints it.
  void ShowPicture(LONG width, LONG height, int bits = 24);

  // Mouse input in client coordinates, dispatched until idle.
  void LeftDown(int x, int y);
  void MoveTo(int x, int y);
  void LeftUp(int x, int y);
  void RightDown(int x, int y);
  // Sets the selection's corners (image pixels) as a finished drag leaves them.
  void Select(LONG x0, LONG y0, LONG x1, LONG y1);
  // A whole drag from one point to another.
  void Drag(int x0, int y0, int x1, int y1);
  // Puts the cursor on a client point (what the drag's timer reads).
  void PlaceCursor(int x, int y);
  // One tick of the drag's 100 ms timer.
  void Tick();

  // The client area holds the picture as scrolled, with exactly the outline of the
  // rectangle between these image corners inverted (none when not given).
  void ExpectShown(const char* when);
  void ExpectShownWithOutline(LONG x0, LONG y0, LONG x1, LONG y1, const char* when);

  // The pixel of the record at column x, displayed row y.
  const BYTE* RecordPixel(LONG x, LONG y);
  LONG XPos() { return Window().Scroller->XPos; }
  LONG YPos() { return Window().Scroller->YPos; }
};

}  // namespace edittest
