// A top-level window: one QWidget holding the menu bar, the client area and the
// window's two scroll bars, laid out from the model. The native frame belongs to the
// window manager and is outside the model.
#pragma once
#include <QWidget>
#include <chrono>
#include <deque>
#include <utility>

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

  // Where the client area really is on the screen, less where the model has it: the
  // window manager places and moves the window without the model knowing.
  QPoint ModelOffset() const;

  WindowMenuBar* MenuBar() const { return Bar_; }
  ClientView* Client() const { return Client_; }
  ReportingScrollBar* HorizontalBar() const { return HBar_; }
  ReportingScrollBar* VerticalBar() const { return VBar_; }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void ApplyGeometry();
  void ApplyState();
  void ApplyScrollState();
  void LayOut();
  WPARAM SizeType() const;

  HWND Window_;
  WindowMenuBar* Bar_ = nullptr;
  ClientView* Client_ = nullptr;
  ReportingScrollBar* HBar_ = nullptr;
  ReportingScrollBar* VBar_ = nullptr;
  // Sizes the program set recently: their resize events (which a window manager may
  // deliver late, after a newer size) are echoes, not the user's doing.
  std::deque<std::pair<QSize, std::chrono::steady_clock::time_point>> Requested_;
  bool IsEcho(const QSize& size);
  QPoint Placed_;                // the model position last applied
  bool ApplyingState_ = false;
};

}  // namespace qtbackend
