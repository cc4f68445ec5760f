// Painting, captions and fitting the window to the image.
#include "app/commands.h"
#include "platform/win/input.h"
#include "platform/win/model.h"
#include "tests/support/fixture.h"

namespace {

// All three channels are equal, so this value reads the same in RGB or BGR order.
constexpr std::uint32_t LightGray = 0xC0C0C0;

// Pixels of a test picture: each pixel's color tells its coordinates.
std::vector<BYTE> Gradient(int w, int h) {
  // Rows are packed top row first with no padding: 100x80 takes exactly 24000 bytes. Widening
  // before the multiplication keeps the product out of int arithmetic.
  std::vector<BYTE> px(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = static_cast<BYTE>(x);      // blue
      p[1] = static_cast<BYTE>(y);      // green
      p[2] = static_cast<BYTE>(x ^ y);  // red
    }
  return px;
}

// The color Gradient stores at (x, y), as 0xRRGGBB; the two must change together. Coordinates wrap
// at 256, so pixel (1999, 1499) gives 0x14DBCF, and an offset wrong by exactly 256 would go
// unnoticed.
std::uint32_t GradientPixel(int x, int y) {
  return (static_cast<std::uint32_t>((x ^ y) & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8) |
         static_cast<std::uint32_t>(x & 0xFF);
}

class DisplayTest : public ProgramTest {
 protected:
  // AutoResize must be set before this call, since the fit happens inside it. The title has to be
  // in place before the caption is built, and the message loop runs last so that painting is
  // finished when a test reads pixels.
  void Show(int w, int h) {
    PlaceImage(w, h, 24, Gradient(w, h));
    Window().File.Title = "PHOTO.JPG";
    Window().UpdateCaption();
    Window().FitWindow();
    RunUntilIdle();
  }
  // The outer rectangle, frame and caption included; ClientWidth and ClientHeight measure the
  // inside.
  RECT WindowRect() {
    RECT r;
    GetWindowRect(Hwnd(), &r);
    return r;
  }
};

TEST_F(DisplayTest, EmptyWindowIsLightGrayWithTheProgramsName) {
  EXPECT_EQ(Caption(), "Paxim 1.5");
  for (auto [x, y] : {std::pair{0, 0}, {100, 100}, {ClientWidth() - 1, ClientHeight() - 1}})
    EXPECT_EQ(Pixel(x, y), LightGray);
  RECT r = WindowRect();
  EXPECT_EQ(r.right - r.left, 480);
  EXPECT_EQ(r.bottom - r.top, 320);
}

TEST_F(DisplayTest, WithoutAutoResizeTheImageSitsTopLeftOnGray) {
  Window().AutoResize = 0;
  Show(100, 80);
  RECT r = WindowRect();
  EXPECT_EQ(r.right - r.left, 480);
  EXPECT_EQ(r.bottom - r.top, 320);
  EXPECT_FALSE(win::Lookup(Hwnd())->hbarShown);
  EXPECT_FALSE(win::Lookup(Hwnd())->vbarShown);
  // ASSERT stops at the first wrong pixel instead of reporting up to 8000 of them.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(Pixel(x, y), GradientPixel(x, y)) << x << "," << y;
  // Image columns run from 0 to 99 and rows from 0 to 79, so these are the first pixels just
  // outside it.
  EXPECT_EQ(Pixel(100, 0), LightGray);
  EXPECT_EQ(Pixel(0, 80), LightGray);
  EXPECT_EQ(Pixel(ClientWidth() - 1, ClientHeight() - 1), LightGray);
  EXPECT_EQ(Caption(), "Paxim 1.5 - PHOTO.JPG: 100x80x16.7 Million");
}

TEST_F(DisplayTest, AutoResizeMakesTheClientAreaTheImageSize) {
  Window().AutoResize = 1;
  Show(100, 80);
  EXPECT_EQ(ClientWidth(), 100);
  EXPECT_EQ(ClientHeight(), 80);
  EXPECT_EQ(Pixel(99, 79), GradientPixel(99, 79));
  // A user's resize snaps back.
  RECT r = WindowRect();
  win::input::NativeResize(Hwnd(), 300, 250, SIZE_RESTORED);
  RunUntilIdle();
  EXPECT_EQ(ClientWidth(), 100);
  EXPECT_EQ(ClientHeight(), 80);
  EXPECT_EQ(WindowRect().right - WindowRect().left, r.right - r.left);
}

TEST_F(DisplayTest, AnImageLargerThanTheScreenClampsTheWindowAndScrolls) {
  Window().AutoResize = 1;
  Show(2000, 1500);
  RECT r = WindowRect();
  // One less than the 1024 a maximized window measures across.
  EXPECT_EQ(r.right - r.left, 1023);
  EXPECT_EQ(r.bottom - r.top, 767);
  const win::WindowRec* w = win::Lookup(Hwnd());
  EXPECT_TRUE(w->hbarShown);
  EXPECT_TRUE(w->vbarShown);
  // Each range includes the other bar's thickness: the last image column and row
  // can be scrolled into view.
  TScroller* s = Window().Scroller;
  // The range is the number of hidden columns, so at its end the client's last column shows image
  // column XRange + ClientWidth() - 1 = 1999.
  EXPECT_EQ(s->XRange, 2000 - ClientWidth());
  EXPECT_EQ(s->YRange, 1500 - ClientHeight());
  EXPECT_EQ(s->XPage, (ClientWidth() + 16) / 4);
  // Scrolled to the end, the last pixel shows in the bottom-right corner.
  win::input::ScrollWindowBar(Hwnd(), SB_HORZ, SB_BOTTOM);
  win::input::ScrollWindowBar(Hwnd(), SB_VERT, SB_BOTTOM);
  RunUntilIdle();
  EXPECT_EQ(Pixel(ClientWidth() - 1, ClientHeight() - 1), GradientPixel(1999, 1499));
}

// Pictures that overflow the screen in one direction, or that overflow only once the
// other direction's bar takes its room: scrolled to the end, the last row and column
// show in the bottom-right corner; where the picture fits a direction, the client
// holds it exactly.
TEST_F(DisplayTest, EveryPixelOfAnOverflowingPictureCanBeScrolledIntoView) {
  struct Case {
    int width, height;
    bool fitsAcross, fitsDown;  // the client is exactly the picture that way
  };
  // 1015 columns fit without a bar, but 1010 do not fit beside the vertical bar that 1100 rows
  // bring, so that case needs both bars. 990 columns still fit beside it.
  for (const Case c : {Case{2000, 600, false, true}, Case{990, 1100, true, false}, Case{1010, 1100, false, false},
                       Case{2000, 1500, false, false}, Case{1015, 600, true, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The same window serves all cases, so each fit starts from the size, bars and scroll state
    // the previous picture left.
    Window().AutoResize = 1;
    Show(c.width, c.height);
    if (c.fitsAcross) {
      EXPECT_EQ(ClientWidth(), c.width);
    }
    if (c.fitsDown) {
      EXPECT_EQ(ClientHeight(), c.height);
    }
    const win::WindowRec* w = win::Lookup(Hwnd());
    EXPECT_EQ(w->hbarShown, ClientWidth() < c.width);
    EXPECT_EQ(w->vbarShown, ClientHeight() < c.height);
    EXPECT_EQ(Window().Scroller->XRange, std::max(0, c.width - ClientWidth()));
    EXPECT_EQ(Window().Scroller->YRange, std::max(0, c.height - ClientHeight()));
    RECT r = WindowRect();
    EXPECT_LE(r.right - r.left, 1023);
    EXPECT_LE(r.bottom - r.top, 767);
    win::input::ScrollWindowBar(Hwnd(), SB_HORZ, SB_BOTTOM);
    win::input::ScrollWindowBar(Hwnd(), SB_VERT, SB_BOTTOM);
    RunUntilIdle();
    // Where the client is larger than the picture, the last pixel lies at the picture's edge, not
    // the client's; the smaller of the two sizes finds it either way.
    const int right = std::min(c.width, ClientWidth()) - 1, bottom = std::min(c.height, ClientHeight()) - 1;
    EXPECT_EQ(Pixel(right, bottom), GradientPixel(c.width - 1, c.height - 1));
  }
}

TEST_F(DisplayTest, AFitOfAnUnchangedPictureLeavesTheWindowAlone) {
  // Off has to come first: the 480x320 check below relies on the window still having its start
  // size, which the Auto-resize pass changes.
  for (int autoResize : {0, 1}) {
    SCOPED_TRACE(autoResize ? "Auto-resize on" : "Auto-resize off");
    Window().AutoResize = static_cast<WORD>(autoResize);
    Show(1000, 1100);
    const RECT before = WindowRect();
    const int cw = ClientWidth(), ch = ClientHeight();
    // Showing a bar shrinks the client area, so a fit that worked from the current client size
    // could drift a little each time. Repeating it makes such drift add up.
    for (int i = 0; i < 3; ++i) {
      Window().FitWindow();
      RunUntilIdle();
    }
    const RECT after = WindowRect();
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(ClientWidth(), cw);
    EXPECT_EQ(ClientHeight(), ch);
    if (!autoResize) {
      // Without Auto-resize the window keeps the size it had; the bars come inside it.
      EXPECT_EQ(after.right - after.left, 480);
      EXPECT_EQ(after.bottom - after.top, 320);
    }
  }
}

TEST_F(DisplayTest, ATinyPictureGivesAWindowOfTheMinimumWidthOnGray) {
  Window().AutoResize = 1;
  Show(1, 1);
  RECT r = WindowRect();
  // The frame cannot get as narrow as one column needs, so the width stops at the system minimum
  // while the height still follows the image. The client columns left over are gray.
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMIN));
  EXPECT_EQ(ClientHeight(), 1);
  EXPECT_EQ(Pixel(0, 0), GradientPixel(0, 0));
  EXPECT_EQ(Pixel(ClientWidth() - 1, 0), LightGray);
}

TEST_F(DisplayTest, AScrolledViewPaintsTheRightSourceRows) {
  Window().AutoResize = 0;
  Show(600, 900);
  win::input::ScrollWindowBar(Hwnd(), SB_VERT, SB_THUMBTRACK, 123);
  RunUntilIdle();
  EXPECT_EQ(Window().Scroller->YPos, 123);
  for (int y = 0; y < ClientHeight(); y += 7) ASSERT_EQ(Pixel(5, y), GradientPixel(5, y + 123)) << y;
  // One line is one pixel: up takes the vertical position from 123 to 122, and SB_LINEDOWN on the
  // horizontal bar moves right from 0 to 1. Client pixel (0, y) then shows source pixel (1, y +
  // 122).
  win::input::ScrollWindowBar(Hwnd(), SB_VERT, SB_LINEUP);
  win::input::ScrollWindowBar(Hwnd(), SB_HORZ, SB_LINEDOWN);
  RunUntilIdle();
  for (int y = 0; y < ClientHeight(); y += 5) ASSERT_EQ(Pixel(0, y), GradientPixel(1, y + 122)) << y;
  // The window's own scroll bar must agree with the scroller's position.
  EXPECT_EQ(GetScrollPos(Hwnd(), SB_VERT), 122);
}

TEST_F(DisplayTest, AnEightBitImagePaintsWithItsPalettesExactColors) {
  std::vector<RGBQUAD> colors;
  // RGBQUAD lists blue, green, red. Entry 1 is {3, 254, 17}, which reads back as 0x11FE03.
  for (int i = 0; i < 16; ++i) colors.push_back(RGBQUAD{BYTE(i * 3), BYTE(255 - i), BYTE(i * 16 + 1), 0});
  std::vector<BYTE> px(16 * 4);
  // The row width equals the number of colors, so column x holds index x in every row.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<BYTE>(i % 16);
  PlaceImage(16, 4, 8, px, colors);
  Window().File.Title = "X.GIF";
  Window().RealizeImagePalette();
  Window().UpdateCaption();
  Window().FitWindow();
  RunUntilIdle();
  // For a palette image the last figure is the number of colors in use, not the bit depth.
  EXPECT_EQ(Caption(), "Paxim 1.5 - X.GIF: 16x4x16");
  for (int x = 0; x < 16; ++x) {
    const RGBQUAD& c = colors[static_cast<std::size_t>(x)];
    EXPECT_EQ(Pixel(x, 2), (std::uint32_t(c.rgbRed) << 16) | (std::uint32_t(c.rgbGreen) << 8) | c.rgbBlue);
  }
}

TEST_F(DisplayTest, WithoutAnImageFitWindowRestoresTheStartSize) {
  Show(100, 80);
  // Discarding the image is followed by explicit calls for the size and, further down, the
  // caption.
  Window().DiscardImage();
  Window().FitWindow();
  RECT r = WindowRect();
  EXPECT_EQ(r.right - r.left, 480);
  EXPECT_EQ(r.bottom - r.top, 320);
  Window().UpdateCaption();
  EXPECT_EQ(Caption(), "Paxim 1.5");
}

TEST_F(DisplayTest, AMaximizedWindowStaysMaximized) {
  // Maximizing comes before the picture, so the fit inside Show meets an already maximized window
  // and must not restore it.
  ShowWindow(Hwnd(), SW_MAXIMIZE);
  RunUntilIdle();
  Show(100, 80);
  EXPECT_TRUE(IsZoomed(Hwnd()));
  RECT r = WindowRect();
  EXPECT_EQ(r.right - r.left, 1024);
}

TEST_F(DisplayTest, TheCursorIsTheArrowOverTheClientArea) {
  Window().WaitCursor();
  // A mouse move makes Windows ask for the cursor again; the wait cursor must survive that. The
  // arrow below is expected at once, without another move.
  win::input::MouseMove(Hwnd(), 10, 10);
  RunUntilIdle();
  EXPECT_EQ(win::CurrentCursorId(), IDC_WAIT);
  Window().ArrowCursor();
  EXPECT_EQ(win::CurrentCursorId(), IDC_ARROW);
}

// Runs the display at 8 bits per pixel, where realizing a palette can change the system palette.
class LowColorDisplayTest : public DisplayTest {
  void BeforeStart() override {
    backend::Metrics m;
    m.displayBits = 8;
    Headless().SetMetrics(m);
  }
};

TEST_F(LowColorDisplayTest, ThePalettesOwnChangeDoesNotRepaint) {
  std::vector<RGBQUAD> colors = {{1, 2, 3, 0}, {200, 100, 50, 0}};
  // Every pixel is index 1, whose blue 200, green 100 and red 50 read back as 0x3264C8.
  PlaceImage(4, 4, 8, std::vector<BYTE>(16, 1), colors);
  // The result is not a count of colors: two enter, yet it is 1.
  EXPECT_EQ(Window().RealizeImagePalette(), 1);  // two new colors enter the system palette
  // Pending painting must be done here, or the update rectangle checked below would not be empty
  // to begin with.
  RunUntilIdle();
  EXPECT_EQ(Pixel(0, 0), 0x3264C8u);
  // The message's first parameter names the window that changed the palette. Repainting for its
  // own change could make a window realize and repaint again without end.
  SendMessage(Hwnd(), WM_PALETTECHANGED, HandleToWord(Hwnd()), 0);
  RECT u;
  // Checked without running the message loop first, because a paint would empty the update region
  // and hide an unwanted invalidation.
  EXPECT_FALSE(GetUpdateRect(Hwnd(), &u, FALSE));
  EXPECT_EQ(Window().RealizeImagePalette(), 0);  // nothing changes a second time
}

}  // namespace
