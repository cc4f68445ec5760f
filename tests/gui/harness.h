// Runs the real program in a real window: an Xvfb server of the test's own, the
// program with a private settings directory, xdotool for input and xwd for
// screenshots. Every wait is for a condition, with a generous time-out.
#pragma once
#include <QImage>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gui {

using WindowId = unsigned long;  // an X window

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

// Generous, so that a slow or busy machine does not fail a test.
constexpr int kTimeoutMs = 30000;

// Polls the condition until it holds or the time runs out; true when it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = kTimeoutMs);

// Decodes an XWD dump (as xwd writes it) into an RGB image; null when malformed.
QImage DecodeXwd(const std::vector<unsigned char>& bytes);

// Whether two images have the same size and the same RGB in every pixel, whatever
// their formats, alpha and colour spaces (QImage's == also compares colour spaces,
// so a screenshot never equals a PNG that names sRGB).
bool SamePixels(const QImage& a, const QImage& b);

// The desktop a test runs on: the bare server, or the server with a window manager
// (openbox) that frames, places and maximizes windows.
enum class Desktop { Bare, WindowManager };

// Names a desktop for test output.
std::string DesktopName(Desktop desktop);

class Harness {
 public:
  // Starts an Xvfb server on a free display (1024 x 768, 24 bits unless told), and
  // on it the window manager when asked for.
  explicit Harness(Desktop desktop = Desktop::Bare, int depth = 24);
  // Ends the program (if still running) and the server, and removes the temporary files.
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  bool ServerRunning() const { return ServerPid_ > 0 && (Desktop_ == Desktop::Bare || WindowManagerPid_ > 0); }
  bool HasWindowManager() const { return Desktop_ == Desktop::WindowManager; }
  const std::string& DisplayName() const { return Display_; }
  // A directory of this harness, removed at the end; the program runs in it.
  const std::string& TempDir() const { return TempDir_; }
  // The program's settings directory ($PAXIM_WINDIR).
  std::string WinDir() const { return TempDir_ + "/windir"; }

  // Starts the program with arguments; env adds to (or overrides) the environment.
  bool StartProgram(const std::vector<std::string>& args = {}, const std::map<std::string, std::string>& env = {});
  // Everything the program wrote to stdout and stderr so far.
  std::string ProgramOutput() const;
  // Waits for the program to end: its exit status (128 + signal when killed), or
  // nothing on time-out.
  std::optional<int> WaitForExit(int timeoutMs = kTimeoutMs);
  bool ProgramRunning();

  // Waits for a visible window with exactly this title; 0 on time-out.
  WindowId WaitForWindow(const std::string& title, int timeoutMs = kTimeoutMs);
  // Waits until no visible window has this title.
  bool WaitForWindowGone(const std::string& title, int timeoutMs = kTimeoutMs);
  // Waits until the window's title equals the text.
  bool WaitForTitle(WindowId window, const std::string& title, int timeoutMs = kTimeoutMs);
  std::string WindowTitle(WindowId window);
  // The visible top-level windows, popups included.
  std::vector<WindowId> VisibleWindows();
  // Position on the screen and size.
  Geometry WindowGeometry(WindowId window);
  // The native child window that shows the client area of a program window; 0 when none.
  WindowId ClientWindow(WindowId window);
  // Where the client area lies inside the window (x, y relative to the window).
  Geometry ClientGeometry(WindowId window);
  // The window with the frame the window manager puts around it (_NET_FRAME_EXTENTS);
  // the window itself where there is none.
  Geometry FrameGeometry(WindowId window);
  // Asks the window manager to maximize or restore the window.
  bool Maximize(WindowId window, bool maximize);

  // Screenshots: a window (what is on the screen inside it), the client area only,
  // the whole screen. Of a window that reaches past the screen's edges only the part
  // on the screen is taken (from the window's top-left corner, when that is on it).
  QImage Screenshot(WindowId window);
  QImage ClientImage(WindowId window);
  QImage ScreenImage();
  // Waits until the top-left corner of the window's client area holds exactly the
  // picture; what it showed last goes to *shown when given.
  bool WaitForClientPicture(WindowId window, const QImage& expected, QImage* shown = nullptr,
                            int timeoutMs = kTimeoutMs);
  // Waits until the pixel (window coordinates) has the colour (0xRRGGBB).
  bool WaitForPixel(WindowId window, int x, int y, unsigned rgb, int timeoutMs = kTimeoutMs);

  // Input. Click and Move take screen coordinates.
  void Move(int x, int y);
  void Click(int x, int y, int button = 1);
  void ButtonDown(int button = 1);
  void ButtonUp(int button = 1);
  // Key names as xdotool knows them, e.g. "alt+f", "Escape", "Return".
  void Key(const std::string& keys);
  void Type(const std::string& text);
  // Gives the window the keyboard focus (there is no window manager to do it).
  void Focus(WindowId window);
  // Asks the window to close as its close box would (WM_DELETE_WINDOW).
  bool Close(WindowId window);
  // Resizes or moves the window from outside, as a user dragging it would.
  void Resize(WindowId window, int width, int height);
  void MoveWindow(WindowId window, int x, int y);

  // Runs an X client program against the server; its standard output, and its status.
  std::string RunTool(const std::vector<std::string>& argv, int* status = nullptr);

 private:
  // How deep below the root the program's windows are: the window manager puts
  // each into a frame of its own.
  std::string SearchDepth() const { return HasWindowManager() ? "2" : "1"; }

  Desktop Desktop_;
  std::string Display_;
  std::string TempDir_;
  int ServerPid_ = -1;
  int WindowManagerPid_ = -1;
  int ProgramPid_ = -1;
  std::optional<int> ProgramStatus_;
};

}  // namespace gui
