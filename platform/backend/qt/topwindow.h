// A top-level window: one QWidget holding the menu bar, the client area and the
// window's two scroll bars, laid out from the model. The model's window rectangle is
// the whole window with the window manager's frame; the widget is what lies inside
// that frame.
#pragma once
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <deque>
#include <utility>

#include "platform/backend/backend.h"
#include "platform/backend/qt/modelview.h"
#include "platform/win/types.h"

namespace qtbackend {

class ClientView;
class ReportingScrollBar;
class WindowMenuBar;

class TopWindow : public QWidget, public ModelView {
 public:
  explicit TopWindow(HWND window);

  void Sync(unsigned changes) override;
  void ClientPainted(const RECT& r);
  void SetClientCursor(const QCursor& cursor);
  void SetAcceptDrops(bool accept);

  // The frame the model counts around the widget: the real one once the window
  // manager has framed the window, a guess before.
  backend::Frame Frame() const { return Frame_; }

  // Where the client area really is on the screen, less where the model has it
  // (nothing once the model has followed the window manager's last move).
  QPoint ModelOffset() const;

  WindowMenuBar* MenuBar() const { return Bar_; }
  ClientView* Client() const { return Client_; }
  ReportingScrollBar* HorizontalBar() const { return HBar_; }
  ReportingScrollBar* VerticalBar() const { return VBar_; }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void ApplyGeometry();
  void ApplyState();
  void ApplyScrollState();
  void ApplyMinimumSize();
  void LayOut();
  void KeepOnScreen(const QSize& widgetSize);
  // Reports what the window manager did since the last report: state, size, frame.
  void Settle();
  // Takes the frame Qt knows now; true when it differs from the one counted so far.
  bool TakeFrame();
  // Counts a frame that has just become known (TakeFrame) around the window.
  void FollowFrame();
  QSize WidgetSize() const;  // the model's window less the frame
  WPARAM SizeType() const;

  HWND Window_;
  WindowMenuBar* Bar_ = nullptr;
  ClientView* Client_ = nullptr;
  ReportingScrollBar* HBar_ = nullptr;
  ReportingScrollBar* VBar_ = nullptr;
  backend::Frame Frame_;
  // Widget sizes the program set and the window system has not confirmed yet: their
  // resize events (which a window manager may deliver late, after a newer size) are
  // echoes, not the user's doing.
  std::deque<std::pair<QSize, std::chrono::steady_clock::time_point>> Requested_;
  bool IsEcho(const QSize& size);
  QPoint Placed_;  // the model position last applied or followed
  bool ApplyingState_ = false;
  int WheelRemainder_[2] = {0, 0};
  QTimer SettleTimer_;  // wheel movement short of a step, per direction
};

}  // namespace qtbackend
