// GDI on the client framebuffer: DIB transfers, lines in XOR, fills, scrolling and
// palettes.
#include <cstring>
#include <vector>

#include "recorder.h"

namespace {

class GdiTest : public PlatformTest {
 protected:
  std::uint32_t Px(HWND h, int x, int y) { return win::ClientPixel(h, x, y); }
};

// A 3 x 2 24-bit DIB, bottom-up: the top row is red, green, blue; the bottom row
// white, black, gray.
struct SmallDib {
  BITMAPINFOHEADER h{40, 3, 2, 1, 24, 0, 0, 0, 0, 0, 0};
  std::vector<BYTE> bits = std::vector<BYTE>(2 * 12, 0);
  SmallDib() {
    const BYTE bottom[] = {255, 255, 255, 0, 0, 0, 128, 128, 128};
    const BYTE top[] = {0, 0, 255, 0, 255, 0, 255, 0, 0};
    std::memcpy(bits.data(), bottom, 9);
    std::memcpy(bits.data() + 12, top, 9);
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&h); }
};

TEST_F(GdiTest, DibRowsMapBottomUpToTheDestination) {
  HWND a = MakeWindow();
  SmallDib d;
  HDC dc = GetDC(a);
  EXPECT_EQ(SetDIBitsToDevice(dc, 10, 20, 3, 2, 0, 0, 0, 2, d.bits.data(), d.Info(), DIB_RGB_COLORS), 2);
  ReleaseDC(a, dc);
  EXPECT_EQ(Px(a, 10, 20), 0xFF0000u);
  EXPECT_EQ(Px(a, 11, 20), 0x00FF00u);
  EXPECT_EQ(Px(a, 12, 20), 0x0000FFu);
  EXPECT_EQ(Px(a, 10, 21), 0xFFFFFFu);
  EXPECT_EQ(Px(a, 12, 21), 0x808080u);
}

TEST_F(GdiTest, SourceRectangleCountsRowsFromTheBottomAndIsClipped) {
  HWND a = MakeWindow();
  SmallDib d;
  HDC dc = GetDC(a);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT all{0, 0, 50, 50};
  FillRect(dc, &all, black);
  // One pixel from column 1, row 1 from the bottom (the top row): green.
  SetDIBitsToDevice(dc, 0, 0, 1, 1, 1, 1, 0, 2, d.bits.data(), d.Info(), DIB_RGB_COLORS);
  EXPECT_EQ(Px(a, 0, 0), 0x00FF00u);
  // A rectangle hanging over every edge of the DIB draws only what exists.
  SetDIBitsToDevice(dc, 5, 5, 10, 10, -2, -3, 0, 2, d.bits.data(), d.Info(), DIB_RGB_COLORS);
  // Source column 0 lands at x = 7; destination row j shows source row ySrc + cy - 1 - j
  // from the bottom, so the top row (1) is at j = 5.
  EXPECT_EQ(Px(a, 7, 10), 0xFF0000u);
  EXPECT_EQ(Px(a, 9, 11), 0x808080u);
  EXPECT_EQ(Px(a, 5, 5), 0u);
  EXPECT_EQ(Px(a, 10, 12), 0u);
  // Off the client area: nothing, and no fault.
  SetDIBitsToDevice(dc, -2, -1, 3, 2, 0, 0, 0, 2, d.bits.data(), d.Info(), DIB_RGB_COLORS);
  EXPECT_EQ(Px(a, 0, 0), 0x808080u);  // column 2 of the bottom row
  ReleaseDC(a, dc);
}

TEST_F(GdiTest, PaletteIndicesGoThroughTheSelectedPalette) {
  HWND a = MakeWindow();
#pragma pack(push, 1)
  struct {
    BITMAPINFOHEADER h;
    WORD idx[256];
  } info{{40, 2, 1, 1, 8, 0, 0, 0, 0, 2, 2}, {}};
#pragma pack(pop)
  info.idx[0] = 1;
  info.idx[1] = 0;
  std::vector<BYTE> bits = {0, 1, 0, 0};
  std::vector<BYTE> block(4 + 2 * 4);
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  lp->palPalEntry[0] = PALETTEENTRY{10, 20, 30, 0};
  reinterpret_cast<PALETTEENTRY*>(lp->palPalEntry)[1] = PALETTEENTRY{40, 50, 60, 0};
  HPALETTE pal = CreatePalette(lp);
  HDC dc = GetDC(a);
  SelectPalette(dc, pal, FALSE);
  EXPECT_EQ(RealizePalette(dc), 0u);  // a true-color display has no system palette
  SetDIBitsToDevice(dc, 0, 0, 2, 1, 0, 0, 0, 1, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_PAL_COLORS);
  EXPECT_EQ(Px(a, 0, 0), 0x28323Cu);
  EXPECT_EQ(Px(a, 1, 0), 0x0A141Eu);
  ReleaseDC(a, dc);
  EXPECT_TRUE(DeleteObject(pal));
}

TEST_F(GdiTest, ARectangleOutlineDrawnTwiceInXorRestoresTheScreen) {
  HWND a = MakeWindow();
  HDC dc = GetDC(a);
  RECT all{0, 0, 100, 100};
  HBRUSH gray = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  FillRect(dc, &all, gray);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  SetROP2(dc, R2_XORPEN);
  auto outline = [&] {
    MoveTo(dc, 10, 10);
    LineTo(dc, 30, 10);
    LineTo(dc, 30, 20);
    LineTo(dc, 10, 20);
    LineTo(dc, 10, 10);
  };
  outline();
  // Each pixel of the outline is touched once: corners included.
  for (auto [x, y] : {std::pair{10, 10}, {30, 10}, {30, 20}, {10, 20}, {20, 10}, {30, 15}})
    EXPECT_EQ(Px(a, x, y), 0x3F3F3Fu) << x << "," << y;
  EXPECT_EQ(Px(a, 20, 15), 0xC0C0C0u);
  outline();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(Px(a, x, y), 0xC0C0C0u) << x << "," << y;
  SelectObject(dc, old);
  ReleaseDC(a, dc);
  DeleteObject(pen);
}

TEST_F(GdiTest, ScrollWindowMovesPixelsAndInvalidatesOnlyTheUncoveredStrip) {
  HWND a = MakeWindow(200, 150);
  Drain();
  HDC dc = GetDC(a);
  RECT cell{50, 50, 51, 51};
  FillRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(a, dc);
  ScrollWindow(a, -10, -5, nullptr, nullptr);
  EXPECT_EQ(Px(a, 40, 45), 0u);
  RECT u;
  ASSERT_TRUE(GetUpdateRect(a, &u, FALSE));
  RECT c;
  GetClientRect(a, &c);
  // Both strips (right and bottom): their bounding box.
  EXPECT_EQ(u.right, c.right);
  EXPECT_EQ(u.bottom, c.bottom);
  ValidateRect(a, nullptr);
  ScrollWindow(a, 0, 7, nullptr, nullptr);
  ASSERT_TRUE(GetUpdateRect(a, &u, FALSE));
  EXPECT_EQ(u.top, 0);
  EXPECT_EQ(u.bottom, 7);
  EXPECT_EQ(u.left, 0);
  EXPECT_EQ(u.right, c.right);
}

TEST_F(GdiTest, BeginPaintErasesWithTheClassBrush) {
  HWND a = MakeWindow(100, 100);
  ValidateRect(a, nullptr);
  HDC dc = GetDC(a);
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(a, dc);
  RECT r{0, 0, 10, 10};
  InvalidateRect(a, &r, TRUE);
  PAINTSTRUCT ps;
  BeginPaint(a, &ps);
  EndPaint(a, &ps);
  EXPECT_EQ(Px(a, 5, 5), 0xC0C0C0u);
  EXPECT_EQ(Px(a, 15, 5), 0u);
}

// Resizing keeps the pixels of the part both sizes share and gives the rest the class
// background, whichever way each side changes, one resize after another.
TEST_F(GdiTest, ResizingKeepsTheSharedPartAndFillsTheRest) {
  HWND a = MakeWindow(200, 150);
  ValidateRect(a, nullptr);
  RECT c;
  GetClientRect(a, &c);
  const int frameW = 200 - c.right, frameH = 150 - c.bottom;
  // Client sizes in turn: narrower, wider, shorter, taller, both smaller, both larger.
  struct Size {
    int cx, cy;
  };
  const Size sizes[] = {{120, 80}, {190, 80}, {190, 40}, {140, 160}, {100, 50}, {250, 210}};
  for (const Size& size : sizes) {
    GetClientRect(a, &c);
    const int ow = c.right, oh = c.bottom;
    // Every pixel its own value.
    const size_t rowBytes = (static_cast<size_t>(ow) * 3 + 3) / 4 * 4;
    std::vector<BYTE> bits(rowBytes * oh);
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x) {
        BYTE* p = &bits[static_cast<size_t>(oh - 1 - y) * rowBytes + static_cast<size_t>(x) * 3];
        p[0] = static_cast<BYTE>(x);
        p[1] = static_cast<BYTE>(y);
        p[2] = static_cast<BYTE>(x + y);
      }
    BITMAPINFOHEADER h{40, ow, oh, 1, 24, 0, 0, 0, 0, 0, 0};
    HDC dc = GetDC(a);
    SetDIBitsToDevice(dc, 0, 0, ow, oh, 0, 0, 0, oh, bits.data(), reinterpret_cast<const BITMAPINFO*>(&h),
                      DIB_RGB_COLORS);
    ReleaseDC(a, dc);
    ASSERT_EQ(Px(a, ow - 1, oh - 1), (static_cast<std::uint32_t>(BYTE(ow - 1 + oh - 1)) << 16) |
                                         (static_cast<std::uint32_t>(BYTE(oh - 1)) << 8) | BYTE(ow - 1));

    SetWindowPos(a, nullptr, 0, 0, size.cx + frameW, size.cy + frameH, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(a, &c);
    ASSERT_EQ(c.right, size.cx);
    ASSERT_EQ(c.bottom, size.cy);
    int wrong = 0;
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) {
        const std::uint32_t want = x < ow && y < oh ? (static_cast<std::uint32_t>(BYTE(x + y)) << 16) |
                                                          (static_cast<std::uint32_t>(BYTE(y)) << 8) | BYTE(x)
                                                    : 0xC0C0C0u;
        if (Px(a, x, y) != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "from " << ow << " x " << oh << " to " << size.cx << " x " << size.cy;
  }
}

class LowColorGdiTest : public GdiTest {
  void SetUp() override {
    GdiTest::SetUp();
    backend::Metrics m;
    m.displayBits = 8;
    Headless->SetMetrics(m);
  }
};

TEST_F(LowColorGdiTest, ForegroundRealizationChangesTheSystemPaletteOnceAndBroadcasts) {
  HWND a = MakeWindow(), b = MakeWindow();
  std::vector<BYTE> block(4 + 3 * 4);
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  PALETTEENTRY* e = lp->palPalEntry;
  e[0] = PALETTEENTRY{1, 2, 3, 0};
  e[1] = PALETTEENTRY{255, 255, 255, 0};  // a static color
  e[2] = PALETTEENTRY{7, 8, 9, 0};
  HPALETTE pal = CreatePalette(lp);
  HDC dc = GetDC(a);
  SelectPalette(dc, pal, FALSE);
  Forget();
  EXPECT_EQ(RealizePalette(dc), 2u);
  auto changed = Got(WM_PALETTECHANGED);
  ASSERT_EQ(changed.size(), 2u);  // both top-level windows
  EXPECT_EQ(changed[0].wParam, HandleToWord(a));
  Forget();
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_TRUE(Got(WM_PALETTECHANGED).empty());
  ReleaseDC(a, dc);
  static_cast<void>(b);
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 8);
}

}  // namespace
