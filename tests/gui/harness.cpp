/*
 * Runs a program on a virtual X server of its own and lets tests drive it and look at it from
 * outside. The constructor brings up a temporary directory, the server and, if asked, a window
 * manager; StartProgram then runs the program on that display, and the destructor takes it all
 * down. Input and queries mostly go through command-line tools run by RunTool, whose text output
 * is parsed here into window ids, titles and geometries. Since the program answers in its own
 * time, the WaitFor methods poll such queries until they hold or time runs out.
 */
#include "gui/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "gui/process.h"
#include "gui/xclose.h"

namespace gui {

namespace {

// mkdtemp writes the final name over the X's in the string's own buffer. An empty result means
// failure, and the destructor then has no directory to remove.
std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "paxim-gui-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// A title as an anchored regular expression for xdotool search.
std::string ExactPattern(const std::string& title) {
  // Without the escapes a title would match others too: "Paxim 1.5" becomes "^Paxim 1\.5$", which
  // leaves out both "Paxim 115" and "Paxim 1.5 Error".
  std::string out = "^";
  for (char c : title) {
    if (std::strchr(".^$*+?()[]{}|\\", c)) out += '\\';
    out += c;
  }
  return out + "$";
}

// Takes one decimal id per line and skips lines that don't begin with a digit, so a tool's
// messages are not taken for ids. No match gives an empty list.
std::vector<WindowId> ParseIds(const std::string& text) {
  std::vector<WindowId> ids;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ids.push_back(std::stoul(line));
  }
  return ids;
}

// A file that can't be opened reads as empty.
std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The condition is tried before the clock is looked at, so it runs at least once even with a
// timeout of 0, and once more after the last sleep. A slow condition can carry the call past its
// timeout.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

std::string DesktopName(Desktop desktop) { return desktop == Desktop::Bare ? "Bare" : "Openbox"; }

Harness::Harness(Desktop desktop, int depth) : Desktop_(desktop) {
  TempDir_ = MakeTempDir();
  std::filesystem::create_directories(WinDir());
  // The server picks a free display itself and tells its number once it listens.
  int fds[2];
  if (pipe(fds) != 0) return;
  // Keeps the reading end out of the programs spawned from here on; only the writing end is meant
  // for the server.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  // With -noreset the server keeps its state when its last client leaves, which happens here
  // whenever a tool disconnects with nothing else running.
  ServerPid_ = process::Spawn({XVFB_PROGRAM, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                               "1024x768x" + std::to_string(depth), "-nolisten", "tcp", "-noreset"},
                              {}, TempDir_ + "/xvfb.log", "", fds[1]);
  // With this copy closed, the server holds the writing end: should it die early, read returns 0
  // and the loop ends at once instead of sitting out the timeout.
  close(fds[1]);
  std::string number;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  // The number may come in pieces, so only the newline shows that it is whole: "9" and then "9\n"
  // give display ":99".
  while (ServerPid_ > 0 && number.find('\n') == std::string::npos) {
    // Worked out anew for each poll, so that all the reads together stay within kTimeoutMs.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c[16];
    const ssize_t n = read(fds[0], c, sizeof c);
    if (n <= 0) break;
    number.append(c, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    process::Stop(ServerPid_);
    // Keeps the destructor from stopping the same process a second time.
    ServerPid_ = -1;
    return;
  }
  Display_ = ":" + number.substr(0, number.find('\n'));
  if (desktop == Desktop::WindowManager) {
    // A configuration directory inside the temporary one keeps the user's own openbox settings
    // from changing what the tests see.
    WindowManagerPid_ =
        process::Spawn({OPENBOX_PROGRAM}, {{"DISPLAY", Display_}, {"XDG_CONFIG_HOME", TempDir_ + "/wm"}},
                       TempDir_ + "/openbox.log", TempDir_);
    // Ready once it announces itself on the root window.
    const bool ready =
        WindowManagerPid_ > 0 && WaitFor([&] {
          // xprop prints "window id" only when the property is set; before that it reports that
          // there is none.
          return RunTool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
        });
    if (!ready) {
      if (WindowManagerPid_ > 0) process::Stop(WindowManagerPid_);
      WindowManagerPid_ = -1;
    }
  }
}

// Clients are stopped before the server they are connected to. A program whose exit status is
// already known is left alone, as its pid may by now belong to another process.
Harness::~Harness() {
  if (ProgramPid_ > 0 && !ProgramStatus_) process::Stop(ProgramPid_);
  if (WindowManagerPid_ > 0) process::Stop(WindowManagerPid_);
  if (ServerPid_ > 0) process::Stop(ServerPid_);
  // Setting PAXIM_GUI_KEEP, even to an empty value, keeps the logs and the last screenshots.
  if (!TempDir_.empty() && !std::getenv("PAXIM_GUI_KEEP")) {
    std::error_code ec;
    std::filesystem::remove_all(TempDir_, ec);
  }
}

bool Harness::StartProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  if (!ServerRunning()) return false;
  std::map<std::string, std::string> all = {
      {"DISPLAY", Display_},
      {"QT_QPA_PLATFORM", "xcb"},
      {"PAXIM_WINDIR", WinDir()},
      {"XDG_RUNTIME_DIR", TempDir_},
      {"XDG_CONFIG_HOME", TempDir_ + "/config"},
  };
  // The caller's variables come last, so they can replace the defaults above as well as add to
  // them.
  for (const auto& [k, v] : env) all[k] = v;
  std::vector<std::string> argv = {PAXIM_PROGRAM_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  // Forgets the status of an earlier run, which WaitForExit would otherwise return for the new
  // one. Only the latest program's pid is kept.
  ProgramStatus_.reset();
  ProgramPid_ = process::Spawn(argv, all, TempDir_ + "/program.log", TempDir_);
  return ProgramPid_ > 0;
}

std::string Harness::ProgramOutput() const {
  const std::vector<unsigned char> bytes = ReadAll(TempDir_ + "/program.log");
  return std::string(bytes.begin(), bytes.end());
}

// The status is stored once obtained, so later calls return it without waiting on the process
// again. After a time-out it stays empty and the call can be repeated.
std::optional<int> Harness::WaitForExit(int timeoutMs) {
  if (ProgramStatus_) return ProgramStatus_;
  ProgramStatus_ = process::Wait(ProgramPid_, timeoutMs);
  return ProgramStatus_;
}

bool Harness::ProgramRunning() {
  if (ProgramPid_ <= 0 || ProgramStatus_) return false;
  // A timeout of 0 only looks. If the program has just ended, its status is kept here for
  // WaitForExit.
  ProgramStatus_ = process::Wait(ProgramPid_, 0);
  return !ProgramStatus_;
}

std::string Harness::RunTool(const std::vector<std::string>& argv, int* status) {
  return process::Capture(argv, {{"DISPLAY", Display_}}, status);
}

std::vector<WindowId> Harness::VisibleWindows() {
  // Popups have an empty _NET_WM_NAME, which xdotool prefers to WM_NAME: search the
  // class too, and take both.
  std::vector<WindowId> ids =
      ParseIds(RunTool({XDOTOOL_PROGRAM, "search", "--onlyvisible", "--maxdepth", SearchDepth(), "--name", "."}));
  for (WindowId id :
       ParseIds(RunTool({XDOTOOL_PROGRAM, "search", "--onlyvisible", "--maxdepth", SearchDepth(), "--class", "."}))) {
    // A window with both a name and a class turns up in both searches but must count once, since
    // tests compare the number of windows.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

// Returns 0 when no such window appears in time.
WindowId Harness::WaitForWindow(const std::string& title, int timeoutMs) {
  WindowId found = 0;
  WaitFor(
      [&] {
        const std::vector<WindowId> ids = ParseIds(RunTool(
            {XDOTOOL_PROGRAM, "search", "--onlyvisible", "--maxdepth", SearchDepth(), "--name", ExactPattern(title)}));
        // The regular expression matches either of the window's names; check the title itself.
        for (WindowId id : ids) {
          if (WindowTitle(id) == title) {
            found = id;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

// Being hidden is enough; the window need not be destroyed. The title isn't checked again here, so
// a window that matches by either of its names still counts as present.
bool Harness::WaitForWindowGone(const std::string& title, int timeoutMs) {
  return WaitFor(
      [&] {
        return ParseIds(RunTool({XDOTOOL_PROGRAM, "search", "--onlyvisible", "--maxdepth", SearchDepth(), "--name",
                                 ExactPattern(title)}))
            .empty();
      },
      timeoutMs);
}

std::string Harness::WindowTitle(WindowId window) {
  // The tool ends its output with a newline, which would defeat the exact comparisons made with
  // the title.
  std::string name = RunTool({XDOTOOL_PROGRAM, "getwindowname", std::to_string(window)});
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  return name;
}

bool Harness::WaitForTitle(WindowId window, const std::string& title, int timeoutMs) {
  return WaitFor([&] { return WindowTitle(window) == title; }, timeoutMs);
}

Geometry Harness::WindowGeometry(WindowId window) {
  // xwininfo gives the absolute position and the size of the window itself.
  const std::string info = RunTool({"xwininfo", "-id", std::to_string(window)});
  Geometry g;
  std::smatch m;
  auto field = [&](const char* label) {
    const std::regex re(std::string(label) + R"(:\s+(-?\d+))");
    // A field that is missing, as when the window no longer exists, gives 0; Screenshot relies on
    // this to reject the window. The sign is accepted because a window can start left of or above
    // the screen.
    return std::regex_search(info, m, re) ? std::stoi(m[1]) : 0;
  };
  g.x = field("Absolute upper-left X");
  g.y = field("Absolute upper-left Y");
  g.width = field("Width");
  g.height = field("Height");
  return g;
}

WindowId Harness::ClientWindow(WindowId window) {
  // The client area is a native child window named "paxim-client".
  const std::string tree = RunTool({"xwininfo", "-children", "-id", std::to_string(window)});
  // Matches a line such as 0x1400007 "paxim-client", which gives 20971527. These ids are
  // hexadecimal, unlike the decimal ones ParseIds reads.
  const std::regex re(R"re((0x[0-9a-fA-F]+) "paxim-client")re");
  std::smatch m;
  if (!std::regex_search(tree, m, re)) return 0;
  return std::stoul(m[1].str(), nullptr, 16);
}

Geometry Harness::ClientGeometry(WindowId window) {
  const WindowId client = ClientWindow(window);
  if (!client) return {};
  const Geometry outer = WindowGeometry(window);
  Geometry inner = WindowGeometry(client);
  // Both positions are absolute, so the difference is the client's place within its window: a
  // window at 100,80 with its client at 102,121 gives 2,41.
  inner.x -= outer.x;
  inner.y -= outer.y;
  return inner;
}

QImage Harness::Screenshot(WindowId window) {
  const std::string path = TempDir_ + "/shot.xwd";
  int status = -1;
  RunTool({"xwd", "-silent", "-id", std::to_string(window), "-out", path}, &status);
  if (status == 0) return DecodeXwd(ReadAll(path));
  // The server gives no picture of a window partly off the screen: cut the visible
  // part out of the screen's.
  const Geometry g = WindowGeometry(window);
  const QImage screen = ScreenImage();
  if (screen.isNull() || g.width <= 0 || g.height <= 0) return QImage();
  // A window at x 900 and 300 wide on the 1024-pixel screen yields 124 columns. If it starts at x
  // -10, column 0 of the image is the window's column 10. Being cut from the screen, the image
  // also shows whatever lies over the window.
  const QRect visible = QRect(g.x, g.y, g.width, g.height).intersected(screen.rect());
  return visible.isEmpty() ? QImage() : screen.copy(visible);
}

QImage Harness::ClientImage(WindowId window) {
  const WindowId client = ClientWindow(window);
  return client ? Screenshot(client) : QImage();
}

QImage Harness::ScreenImage() {
  const std::string path = TempDir_ + "/screen.xwd";
  int status = -1;
  RunTool({"xwd", "-silent", "-root", "-out", path}, &status);
  if (status != 0) return QImage();
  return DecodeXwd(ReadAll(path));
}

bool Harness::WaitForPixel(WindowId window, int x, int y, unsigned rgb, int timeoutMs) {
  return WaitFor(
      [&] {
        const QImage shot = Screenshot(window);
        // The position is checked first because the shot may be smaller than expected. The masks
        // drop the alpha byte that QImage adds to a pixel.
        return !shot.isNull() && shot.valid(x, y) && (shot.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
      },
      timeoutMs);
}

void Harness::Move(int x, int y) {
  RunTool({XDOTOOL_PROGRAM, "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

// Coordinates are those of the screen, not of a window.
void Harness::Click(int x, int y, int button) {
  Move(x, y);
  RunTool({XDOTOOL_PROGRAM, "click", std::to_string(button)});
}

void Harness::ButtonDown(int button) { RunTool({XDOTOOL_PROGRAM, "mousedown", std::to_string(button)}); }

void Harness::ButtonUp(int button) { RunTool({XDOTOOL_PROGRAM, "mouseup", std::to_string(button)}); }

// Keys go to whichever window has the focus, so call Focus first; the same holds for Type.
void Harness::Key(const std::string& keys) { RunTool({XDOTOOL_PROGRAM, "key", keys}); }

void Harness::Type(const std::string& text) { RunTool({XDOTOOL_PROGRAM, "type", text}); }

void Harness::Focus(WindowId window) { RunTool({XDOTOOL_PROGRAM, "windowfocus", std::to_string(window)}); }

bool Harness::Close(WindowId window) { return SendDeleteWindow(Display_, window); }

void Harness::MoveWindow(WindowId window, int x, int y) {
  RunTool({XDOTOOL_PROGRAM, "windowmove", "--sync", std::to_string(window), std::to_string(x), std::to_string(y)});
}

// Unlike MoveWindow this doesn't wait for the change to take effect, so poll for the new size
// before relying on it.
void Harness::Resize(WindowId window, int width, int height) {
  RunTool({XDOTOOL_PROGRAM, "windowsize", std::to_string(window), std::to_string(width), std::to_string(height)});
}

Geometry Harness::FrameGeometry(WindowId window) {
  Geometry g = WindowGeometry(window);
  const std::string extents = RunTool({"xprop", "-id", std::to_string(window), "_NET_FRAME_EXTENTS"});
  std::smatch m;
  const std::regex re(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))");
  if (!std::regex_search(extents, m, re)) return g;
  // The property lists left, right, top, bottom. With 1, 1, 20, 5, a 400x300 window at 101,121 has
  // a frame of 402x325 at 100,101. Without the property, as when no window manager runs, the
  // window's own geometry is returned.
  const int left = std::stoi(m[1]), right = std::stoi(m[2]), top = std::stoi(m[3]), bottom = std::stoi(m[4]);
  return Geometry{g.x - left, g.y - top, g.width + left + right, g.height + top + bottom};
}

bool Harness::Maximize(WindowId window, bool maximize) { return SendMaximize(Display_, window, maximize); }

bool Harness::WaitForClientPicture(WindowId window, const QImage& expected, QImage* shown, int timeoutMs) {
  QImage last;
  const bool same = WaitFor(
      [&] {
        const QImage client = ClientImage(window);
        // A client area still too small can't hold the picture yet. A larger one is fine, as only
        // its top-left part of the expected size is compared.
        if (client.width() < expected.width() || client.height() < expected.height()) return false;
        last = client.copy(0, 0, expected.width(), expected.height());
        return SamePixels(last, expected);
      },
      timeoutMs);
  // Handed over on failure too, so a test can show what was there instead; it is null if the
  // client area was never large enough.
  if (shown) *shown = last;
  return same;
}

}  // namespace gui
