// The selection rectangle: dragged with the left button, shown as an inverted
// one-pixel outline drawn in XOR on the client area (drawing it twice removes it),
// its size in the caption while dragging, scrolling by itself when the mouse leaves
// the client area. While a batch of dropped files runs, the buttons serve the batch.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "app/view/zoom.h"

namespace {

// The point of a mouse message, each coordinate sign-extended from 16 bits (left of
// or above the client area it is negative while the mouse is captured).
POINT MessagePoint(const TMessage& msg) {
  return POINT{static_cast<std::int16_t>(msg.LP.Lo), static_cast<std::int16_t>(msg.LP.Hi)};
}

LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

// A window DC with a white one-pixel pen in XOR mode, for the time of one drawing.
class XorPen {
 public:
  explicit XorPen(HWND window) : Window_(window), Dc_(GetDC(window)), Pen_(CreatePen(PS_SOLID, 1, RGB(255, 255, 255))) {
    Old_ = SelectObject(Dc_, Pen_);
    SetROP2(Dc_, R2_XORPEN);
  }
  ~XorPen() {
    SelectObject(Dc_, Old_);
    DeleteObject(Pen_);
    ReleaseDC(Window_, Dc_);
  }
  XorPen(const XorPen&) = delete;
  XorPen& operator=(const XorPen&) = delete;
  HDC Dc() const { return Dc_; }

 private:
  HWND Window_;
  HDC Dc_;
  HPEN Pen_;
  HGDIOBJ Old_ = nullptr;
};

}  // namespace

void TImageWindow::DrawSelection() {
  if (!HWindow) return;
  const RECT outline = SelectionOutline();
  const LONG sx0 = outline.left, sy0 = outline.top, sx1 = outline.right, sy1 = outline.bottom;
  XorPen pen(HWindow);
  HDC dc = pen.Dc();
  MoveTo(dc, sx0, sy0);
  LineTo(dc, sx1, sy0);
  LineTo(dc, sx1, sy1);
  LineTo(dc, sx0, sy1);
  LineTo(dc, sx0, sy0);
}

// The pixels of the outline inside the painted rectangle (all bounds inclusive),
// each drawn once, exactly those that DrawSelection's closed loop inverts there:
// the top and bottom edges with their corners, the left and right edges between them.
void TImageWindow::RedrawSelection(LONG left, LONG top, LONG right, LONG bottom) {
  if (!HWindow) return;
  const RECT outline = SelectionOutline();
  const LONG x0 = outline.left, y0 = outline.top, x1 = outline.right, y1 = outline.bottom;
  if (x0 == x1 || y0 == y1) return;  // no finished selection is thinner than 2 pixels
  XorPen pen(HWindow);
  HDC dc = pen.Dc();
  auto run = [dc](LONG ax, LONG ay, LONG bx, LONG by) {  // inclusive ends
    if (ax > bx || ay > by) return;
    MoveTo(dc, ax, ay);
    if (ay == by)
      LineTo(dc, bx + 1, by);
    else
      LineTo(dc, bx, by + 1);
  };
  // The parts of the edges inside the rectangle; an empty part draws nothing.
  const LONG cx0 = std::max(x0, left), cx1 = std::min(x1, right);
  const LONG cy0 = std::max(y0 + 1, top), cy1 = std::min(y1 - 1, bottom);
  if (y0 >= top && y0 <= bottom) run(cx0, y0, cx1, y0);
  if (y1 >= top && y1 <= bottom) run(cx0, y1, cx1, y1);
  if (x0 >= left && x0 <= right) run(x0, cy0, x0, cy1);
  if (x1 >= left && x1 <= right) run(x1, cy0, x1, cy1);
}

void TImageWindow::ClientToImage(LONG& x, LONG& y) {
  RECT client;
  GetClientRect(HWindow, &client);
  x = Clamp(x, client.left, client.right) + Scroller->XPos - View.OriginX;
  y = Clamp(y, client.top, client.bottom) + Scroller->YPos - View.OriginY;
  if (View.Factor > 1.0) {
    // The image pixel the view pixel shows.
    x = ImageAt(std::max<LONG>(x, 0), View.Factor, Width);
    y = ImageAt(std::max<LONG>(y, 0), View.Factor, Height);
  } else if (View.Factor < 1.0) {
    // The first of the image pixels the view pixel shows; the release takes the
    // far corner's whole view pixel.
    x = ImageBegin(std::max<LONG>(x, 0), View.Factor, Width);
    y = ImageBegin(std::max<LONG>(y, 0), View.Factor, Height);
  }
  x = Clamp(x, 0, Width - 1);
  y = Clamp(y, 0, Height - 1);
}

void TImageWindow::DragTick() {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(HWindow, &p);
  DragTo(p);
}

void TImageWindow::DragTo(POINT point) {
  DrawSelection();
  Selection.EndX = point.x;
  Selection.EndY = point.y;
  RECT client;
  GetClientRect(HWindow, &client);
  LONG dx = 0, dy = 0;
  if (Scroller->XRange != 0) {
    if (point.x > client.right) dx = Scroller->XPage / 2;
    if (point.x < client.left) dx = -(Scroller->XPage / 2);
  }
  if (Scroller->YRange != 0) {
    if (point.y > client.bottom) dy = Scroller->YPage / 2;
    if (point.y < client.top) dy = -(Scroller->YPage / 2);
  }
  if (dx || dy) Scroller->ScrollTo(Scroller->XPos + dx, Scroller->YPos + dy);
  ClientToImage(Selection.EndX, Selection.EndY);
  DrawSelection();
  ShowSelectionSize(std::labs(Selection.EndX - Selection.StartX) + 1, std::labs(Selection.EndY - Selection.StartY) + 1);
}

void TImageWindow::ShowSelectionSize(LONG w, LONG h) {
  SetCaption(FormatText("(%ldx%ld)", static_cast<long>(w), static_cast<long>(h)).c_str());
}

void TImageWindow::WMLButtonDown(RTMessage msg) {
  if (!ImageLoaded) return;
  if (Batch.Running) {
    // The left button advances a slideshow that waits for a click.
    if (!Batch.StopRequested && Batch.ManualAdvance) Batch.WaitingForNext = 0;
    return;
  }
  if (Selection.Dragging) return;
  // A selection drag pauses an animation.
  PauseAnimation();
  SetCapture(HWindow);
  if (Selection.Active) DrawSelection();  // the old outline goes; the flag stays until the release
  Selection.Dragging = 1;
  const POINT p = MessagePoint(msg);
  Selection.StartX = p.x;
  Selection.StartY = p.y;
  ClientToImage(Selection.StartX, Selection.StartY);
  Selection.EndX = Selection.StartX;
  Selection.EndY = Selection.StartY;
  DrawSelection();
  ShowSelectionSize(std::labs(Selection.EndX - Selection.StartX) + 1, std::labs(Selection.EndY - Selection.StartY) + 1);
  StartTimer(100);
}

void TImageWindow::WMMouseMove(RTMessage msg) {
  if (Selection.Dragging) DragTo(MessagePoint(msg));
  ViewMouseMove(MessagePoint(msg));
}

void TImageWindow::WMLButtonUp(RTMessage msg) {
  if (!Selection.Dragging) return;
  StopTimer();
  DrawSelection();
  const POINT p = MessagePoint(msg);
  Selection.EndX = p.x;
  Selection.EndY = p.y;
  ClientToImage(Selection.EndX, Selection.EndY);
  if (Selection.StartX == Selection.EndX || Selection.StartY == Selection.EndY) {
    // A click, or a drag along one column or row: no selection.
    Selection.Active = 0;
  } else {
    if (Selection.StartX > Selection.EndX) std::swap(Selection.StartX, Selection.EndX);
    if (Selection.StartY > Selection.EndY) std::swap(Selection.StartY, Selection.EndY);
    if (View.Factor < 1.0) {
      // Every image pixel of the far corner's view pixel is in the selection.
      Selection.EndX = std::min(Width, ImageBegin(ViewStart(Selection.EndX, View.Factor) + 1, View.Factor, Width)) - 1;
      Selection.EndY =
          std::min(Height, ImageBegin(ViewStart(Selection.EndY, View.Factor) + 1, View.Factor, Height)) - 1;
    }
    DrawSelection();
    Selection.Active = 1;
  }
  Selection.Dragging = 0;
  ReleaseCapture();
  UpdateCaption();
}

void TImageWindow::WMRButtonDown(RTMessage msg) {
  if (Selection.Dragging) {
    // The free corner goes to the image's edge on the side where the mouse has left
    // the window, and the view follows it.
    const POINT p = MessagePoint(msg);
    RECT client;
    GetClientRect(HWindow, &client);
    LONG x = Selection.EndX, y = Selection.EndY;
    if (p.x < client.left) x = 0;
    if (p.x > client.right) x = Width - 1;
    if (p.y < client.top) y = 0;
    if (p.y > client.bottom) y = Height - 1;
    if (x == Selection.EndX && y == Selection.EndY) return;
    DrawSelection();
    Selection.EndX = x;
    Selection.EndY = y;
    Scroller->ScrollTo(ViewStart(Selection.EndX, View.Factor), ViewStart(Selection.EndY, View.Factor));
    DrawSelection();
    return;
  }
  if (Batch.Running && !Batch.StopRequested)
    Batch.StopRequested = static_cast<std::int16_t>(ConfirmBox(HWindow, "Do you want to stop ?"));
}

void TImageWindow::WMRButtonUp(RTMessage) {}
