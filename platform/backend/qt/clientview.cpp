#include "platform/backend/qt/clientview.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/win/input.h"
#include "platform/win/model.h"

namespace qtbackend {

namespace {

// A light gray like the class background, for any strip the framebuffer does not
// cover yet (the widget can be a step ahead of the model while resizing).
const QColor kUncovered(192, 192, 192);

}  // namespace

ClientView::ClientView(HWND window, QWidget* parent) : QWidget(parent), Window_(window) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  // A native window of its own, named, so that tools and tests can find the client
  // area and take a screenshot of exactly the framebuffer.
  setAttribute(Qt::WA_NativeWindow);
  winId();
  if (QWindow* handle = windowHandle()) handle->setTitle(QStringLiteral("paxim-client"));
}

bool ClientView::InputAllowed() const {
  const win::WindowRec* rec = win::Lookup(Window_);
  return rec && rec->enabled;
}

void ClientView::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  const win::WindowRec* rec = win::Lookup(Window_);
  const QRect area = e->rect();
  if (!rec || rec->clientWidth <= 0 || rec->clientHeight <= 0 ||
      rec->pixels.size() < static_cast<size_t>(rec->clientWidth) * static_cast<size_t>(rec->clientHeight)) {
    painter.fillRect(area, kUncovered);
    return;
  }
  // The framebuffer is shown in place: the image only wraps the model's pixels.
  const QImage frame(reinterpret_cast<const uchar*>(rec->pixels.data()), rec->clientWidth, rec->clientHeight,
                     rec->clientWidth * 4, QImage::Format_RGB32);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const QRect covered = area.intersected(frame.rect());
  if (!covered.isEmpty()) painter.drawImage(covered.topLeft(), frame, covered);
  const QRegion rest = QRegion(area).subtracted(QRegion(frame.rect()));
  for (const QRect& r : rest) painter.fillRect(r, kUncovered);
}

namespace {

UINT DownMessage(Qt::MouseButton b) {
  if (b == Qt::LeftButton) return WM_LBUTTONDOWN;
  if (b == Qt::RightButton) return WM_RBUTTONDOWN;
  if (b == Qt::MiddleButton) return WM_MBUTTONDOWN;
  return 0;
}

UINT UpMessage(Qt::MouseButton b) {
  if (b == Qt::LeftButton) return WM_LBUTTONUP;
  if (b == Qt::RightButton) return WM_RBUTTONUP;
  if (b == Qt::MiddleButton) return WM_MBUTTONUP;
  return 0;
}

}  // namespace

void ClientView::mousePressEvent(QMouseEvent* e) {
  const UINT m = DownMessage(e->button());
  if (m && InputAllowed()) {
    const QPoint p = e->position().toPoint();
    win::input::MouseButton(Window_, m, p.x(), p.y());
  }
}

void ClientView::mouseDoubleClickEvent(QMouseEvent* e) {
  // The platform makes it a click where the class has no CS_DBLCLKS.
  if (e->button() == Qt::LeftButton && InputAllowed()) {
    const QPoint p = e->position().toPoint();
    win::input::MouseButton(Window_, WM_LBUTTONDBLCLK, p.x(), p.y());
    return;
  }
  mousePressEvent(e);
}

void ClientView::mouseReleaseEvent(QMouseEvent* e) {
  const UINT m = UpMessage(e->button());
  if (m && InputAllowed()) {
    const QPoint p = e->position().toPoint();
    win::input::MouseButton(Window_, m, p.x(), p.y());
  }
}

void ClientView::mouseMoveEvent(QMouseEvent* e) {
  if (!InputAllowed()) return;
  const QPoint p = e->position().toPoint();
  win::input::MouseMove(Window_, p.x(), p.y());
}

}  // namespace qtbackend
