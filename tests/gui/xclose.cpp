#include "gui/xclose.h"

#include <dlfcn.h>

#include <vector>

namespace gui {

namespace {

// The few libX11 types this needs, as the X protocol defines them.
using Display = void;
using Window = unsigned long;
using Atom = unsigned long;
using Bool = int;

struct ClientMessageEvent {
  int type;
  unsigned long serial;
  Bool send_event;
  Display* display;
  Window window;
  Atom message_type;
  int format;
  union {
    char b[20];
    short s[10];
    long l[5];
  } data;
};
union Event {
  int type;
  ClientMessageEvent xclient;
  long pad[24];
};
constexpr int kClientMessage = 33;
constexpr long kNoEventMask = 0;
constexpr long kSubstructureMasks = (1L << 19) | (1L << 20);  // notify and redirect

// Sends one client message of format 32 with up to three values, to the window
// itself or, for the window manager, to the root window.
bool SendClientMessage(const std::string& display, unsigned long window, const char* type,
                       const std::vector<std::string>& atoms, long first, bool toRoot) {
  // Loaded once and kept: the library is not meant to be unloaded.
  static void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
  auto intern = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(lib, "XInternAtom"));
  auto send = reinterpret_cast<int (*)(Display*, Window, Bool, long, Event*)>(dlsym(lib, "XSendEvent"));
  auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(lib, "XSync"));
  auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
  auto root = reinterpret_cast<Window (*)(Display*)>(dlsym(lib, "XDefaultRootWindow"));
  bool sent = false;
  if (open && intern && send && sync && closeDisplay && root) {
    if (Display* d = open(display.c_str())) {
      Event e{};
      e.xclient.type = kClientMessage;
      e.xclient.window = window;
      e.xclient.message_type = intern(d, type, 0);
      e.xclient.format = 32;
      int i = 0;
      if (first >= 0) e.xclient.data.l[i++] = first;
      for (const std::string& a : atoms) e.xclient.data.l[i++] = static_cast<long>(intern(d, a.c_str(), 0));
      const Window to = toRoot ? root(d) : window;
      sent = send(d, to, 0, toRoot ? kSubstructureMasks : kNoEventMask, &e) != 0;
      sync(d, 0);
      closeDisplay(d);
    }
  }
  return sent;
}

}  // namespace

bool SendDeleteWindow(const std::string& display, unsigned long window) {
  // data: the protocol, then the time (CurrentTime, 0).
  return SendClientMessage(display, window, "WM_PROTOCOLS", {"WM_DELETE_WINDOW"}, -1, false);
}

bool SendMaximize(const std::string& display, unsigned long window, bool maximize) {
  // data: add (1) or remove (0), then both maximized states.
  return SendClientMessage(display, window, "_NET_WM_STATE",
                           {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"}, maximize ? 1 : 0, true);
}

}  // namespace gui
