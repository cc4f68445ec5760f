// The only seam between the platform layer and the outside world. One interface,
// two makers: backend/qt (the desktop) and backend/headless (tests and the
// command-line converter). A backend shows what the model holds and turns outside
// events into posted messages (platform/win/input.h); it never calls program code.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/filedialogs.h"
#include "platform/win/types.h"

namespace backend {

struct Metrics {
  int screenWidth = 1024;
  int screenHeight = 768;
  int captionHeight = 20;
  int borderWidth = 4;  // each side of a sizable window
  int menuHeight = 20;  // one line of menu bar
  int vscrollWidth = 16;
  int hscrollHeight = 16;
  int displayBits = 24;
  int dialogBaseX = 8;      // average character width of the dialog font
  int dialogBaseY = 16;     // character height of the dialog font
  int minTrackWidth = 100;  // the narrowest a sizable window may be (SM_CXMIN)
  int minTrackHeight = 27;  // the lowest (SM_CYMIN)
};

// What a window manager puts around a top-level window or dialog: the border on each
// side, the title bar being part of the top.
struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Frame&) const = default;
};

// What changed about a window, for Backend::WindowChanged.
enum Change : unsigned {
  ChangeText = 1,
  ChangeGeometry = 2,  // size, position, client area, visibility of the own scroll bars
  ChangeVisibility = 4,
  ChangeMenu = 8,        // the bar was replaced or redrawn (DrawMenuBar)
  ChangeScrollPos = 16,  // range or position of the own scroll bars
  ChangeEnabled = 32,
  ChangeControl = 64,  // a control's check, text or scroll state
  ChangeState = 128,   // minimized, maximized, restored
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual Metrics GetMetrics() const = 0;
  // Height of the window's menu bar at that window width (it may wrap).
  virtual int MenuBarHeight(HWND window, int windowWidth) const;
  // The frame around a top-level window or dialog; nothing means the metrics' border
  // and caption, by the window's style.
  virtual std::optional<Frame> NativeFrame(HWND) const { return std::nullopt; }
  // The narrowest a sizable top-level window may be, its frame counted.
  virtual int MinTrackWidth(HWND) const { return GetMetrics().minTrackWidth; }
  // The work area of the screen (without panels), in screen coordinates.
  virtual RECT WorkArea() const {
    const Metrics m = GetMetrics();
    return RECT{0, 0, m.screenWidth, m.screenHeight};
  }

  // The model changed; show it.
  virtual void WindowCreated(HWND) {}
  virtual void WindowDestroyed(HWND) {}
  virtual void WindowChanged(HWND, unsigned /*changes*/) {}
  virtual void ClientPainted(HWND, const RECT&) {}
  virtual void CursorChanged(int /*cursorId*/) {}
  virtual void DropAcceptanceChanged(HWND, bool) {}

  // Services that block until the user answers.
  virtual int MessageBox(HWND owner, const std::string& text, const std::string& title, UINT style) = 0;
  // Fills ofn.lpstrFile (full path), lpstrFileTitle and nFilterIndex; false when cancelled.
  virtual bool FileDialog(bool save, OPENFILENAME& ofn) = 0;
  virtual void ShowHelp(HWND owner, const std::string& path) = 0;

  // The system clipboard, as CF_DIB bytes (BITMAPINFOHEADER, colors, bits).
  virtual bool ClipboardHasDib() = 0;
  virtual std::vector<BYTE> ClipboardGetDib() = 0;
  virtual void ClipboardSetDib(const std::vector<BYTE>& dib) = 0;
  virtual void ClipboardClear() = 0;

  // The display's ICC profile as the desktop publishes it; empty when it publishes none.
  virtual std::vector<BYTE> DisplayColorProfile() { return {}; }

  // Takes in outside events, posting their messages. With wait, blocks until one
  // arrives or the clock reaches deadlineMs (never, when negative).
  virtual void ProcessEvents(bool wait, std::int64_t deadlineMs) = 0;
  virtual std::int64_t NowMs() = 0;
  virtual POINT CursorPos() { return POINT{}; }
};

// The installed backend; installing replaces (and deletes) the previous one.
Backend& Current();
bool Installed();
void Install(std::unique_ptr<Backend> b);

}  // namespace backend
