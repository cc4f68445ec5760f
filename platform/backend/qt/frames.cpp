#include "platform/backend/qt/frames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace qtbackend {

std::optional<backend::Frame> MeasuredFrame(const QWidget* window) {
  if (!window || !window->isVisible() || !window->isWindow()) return std::nullopt;
  const QRect inner = window->geometry();
  const QRect outer = window->frameGeometry();
  return backend::Frame{inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom()};
}

backend::Frame& LastFrame(bool dialog) {
  static backend::Frame frames[2];
  return frames[dialog ? 1 : 0];
}

void AwaitPlaced(QWidget* window) {
  // Only a window shown just now: one exposed before (since minimized, or on another
  // desktop) has its place.
  constexpr const char* kPlaced = "paximPlaced";
  if (!window || !window->isVisible() || window->isMinimized() || !window->windowHandle() ||
      window->property(kPlaced).toBool())
    return;
  // The window manager places a window when it maps it, and the window is exposed
  // after that; user input waits for the dialog.
  constexpr int kLongestMs = 1000;
  QElapsedTimer waited;
  waited.start();
  while (!window->windowHandle()->isExposed() && waited.elapsed() < kLongestMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!window->windowHandle()->isExposed()) QThread::msleep(5);
  }
  if (window->windowHandle()->isExposed()) window->setProperty(kPlaced, true);
}

}  // namespace qtbackend
