#include "platform/backend/qt/frames.h"

#include <QWidget>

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

}  // namespace qtbackend
