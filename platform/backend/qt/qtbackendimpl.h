// The Qt backend's implementation of the backend interface.
#pragma once
#include <QCursor>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <map>
#include <memory>

#include "platform/backend/backend.h"

class QScreen;

namespace qtbackend {

class QtBackend : public backend::Backend {
 public:
  QtBackend();
  ~QtBackend() override;

  backend::Metrics GetMetrics() const override;
  int MenuBarHeight(HWND window, int windowWidth) const override;
  std::optional<backend::Frame> NativeFrame(HWND window) const override;
  int MinTrackWidth(HWND window) const override;
  RECT WorkArea() const override;

  void WindowCreated(HWND hwnd) override;
  void WindowDestroyed(HWND hwnd) override;
  void WindowChanged(HWND hwnd, unsigned changes) override;
  void ClientPainted(HWND hwnd, const RECT& rect) override;
  void CursorChanged(int cursorId) override;
  void DropAcceptanceChanged(HWND hwnd, bool accept) override;

  int MessageBox(HWND owner, const std::string& text, const std::string& title, UINT style) override;
  bool FileDialog(bool save, OPENFILENAME& ofn) override;
  void ShowHelp(HWND owner, const std::string& path) override;

  bool ClipboardHasDib() override;
  std::vector<BYTE> ClipboardGetDib() override;
  void ClipboardSetDib(const std::vector<BYTE>& dib) override;
  void ClipboardClear() override;
  std::vector<BYTE> DisplayColorProfile() override;

  void ProcessEvents(bool wait, std::int64_t deadlineMs) override;
  std::int64_t NowMs() override;
  POINT CursorPos() override;

  QWidget* WidgetOf(HWND hwnd) const;

 private:
  QWidget* OwnerWidget(HWND owner) const;
  void Forget(HWND hwnd);

  backend::Metrics Metrics_;
  std::map<HWND, QPointer<QWidget>> Widgets_;
  QCursor Cursor_{Qt::ArrowCursor};
  QTimer Wake_;  // ends a wait at its deadline
  // The screen the main window is on (the primary screen before there is one).
  const QScreen* MainScreen() const;
  const std::chrono::steady_clock::time_point Start_ = std::chrono::steady_clock::now();
};

// The metrics of the desktop the application runs on.
backend::Metrics MeasureMetrics();

}  // namespace qtbackend
