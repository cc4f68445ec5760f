// A window's client area: shows the window's framebuffer one pixel per device pixel
// and reports the mouse in client coordinates.
#pragma once
#include <QWidget>

#include "platform/win/types.h"

namespace qtbackend {

class ClientView : public QWidget {
 public:
  ClientView(HWND window, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  bool InputAllowed() const;
  HWND Window_;
};

}  // namespace qtbackend
