// Starts a viewer on a display and prints the seconds from its start until the
// probed square of the screen is no longer flat (all one color).
//   firstpicture X Y SIZE TIMEOUT_S -- VIEWER ARGS...
// The display is $DISPLAY; the screen is expected flat before the viewer starts.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool Flat(XImage* image, int size) {
  const unsigned long first = XGetPixel(image, 0, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (XGetPixel(image, x, y) != first) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
    std::fprintf(stderr, "usage: firstpicture X Y SIZE TIMEOUT_S -- VIEWER ARGS...\n");
    return 2;
  }
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), size = std::atoi(argv[3]);
  const double timeout = std::atof(argv[4]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "firstpicture: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  const double start = Now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[6], argv + 6);
    _exit(127);
  }
  int status = 1;
  for (;;) {
    const double t = Now() - start;
    if (t > timeout) {
      std::printf("timeout\n");
      break;
    }
    XImage* image =
        XGetImage(display, root, x, y, static_cast<unsigned>(size), static_cast<unsigned>(size), AllPlanes, ZPixmap);
    const bool flat = !image || Flat(image, size);
    if (image) XDestroyImage(image);
    if (!flat) {
      std::printf("%.3f\n", t);
      status = 0;
      break;
    }
    usleep(1000);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  return status;
}
