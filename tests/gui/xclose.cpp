#include "gui/xclose.h"

#include <dlfcn.h>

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

}  // namespace

bool SendDeleteWindow(const std::string& display, unsigned long window) {
  // Loaded once and kept: the library is not meant to be unloaded.
  static void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
  auto intern = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(lib, "XInternAtom"));
  auto send = reinterpret_cast<int (*)(Display*, Window, Bool, long, Event*)>(dlsym(lib, "XSendEvent"));
  auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(lib, "XSync"));
  auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
  bool sent = false;
  if (open && intern && send && sync && closeDisplay) {
    if (Display* d = open(display.c_str())) {
      Event e{};
      e.xclient.type = kClientMessage;
      e.xclient.window = window;
      e.xclient.message_type = intern(d, "WM_PROTOCOLS", 0);
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(intern(d, "WM_DELETE_WINDOW", 0));
      e.xclient.data.l[1] = 0;  // CurrentTime
      sent = send(d, window, 0, kNoEventMask, &e) != 0;
      sync(d, 0);
      closeDisplay(d);
    }
  }
  return sent;
}

}  // namespace gui
