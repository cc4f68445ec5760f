// Decoding speed of the GIF reader, beside the system's GIF library when it is
// installed (libgif.so.7, loaded at run time). Not a test: it prints timings.
//
//   cmake --build build --target paxim_lib
//   g++ -O2 -std=c++20 -I. bench/gif_decode.cpp build/libpaxim_lib.a build/libpaxim_platform.a -ljpeg -ldl -o
//   build/gif_decode build/gif_decode [file.gif ...]
//
// Without files it writes a 4000 x 3000 picture of 256 colors with the program's own
// writer and decodes that.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/imageapp.h"
#include "app/imagewindow.h"
#include "app/longops.h"
#include "formats/formattable.h"
#include "image/imagerecord.h"
#include "platform/backend/headless/headless.h"
#include "platform/win/model.h"
#include "resources/resources.h"

namespace {

void StartProgram() {
  win::ResetPlatformState();
  headless::HeadlessBackend& backend = headless::Install();
  backend.SetMessageBoxHandler([](const headless::MessageBoxCall& call) {
    std::fprintf(stderr, "message: %s\n", call.text.c_str());
    return IDNO;
  });
  setenv("PAXIM_WINDIR", "/tmp/paxim-bench-windir", 1);
  RegisterProgramResources();
  auto* app = new TImageApp(AppName, nullptr, nullptr, "", SW_SHOWNORMAL);
  CommandLine = "";
  app->InitInstance();
}

// A picture with smooth areas and some grain, as a scanned photo reduced to 256 colors.
std::string MakeSample() {
  TImageWindow& w = *MainWindow;
  const LONG width = 4000, height = 3000;
  w.DiscardImage();
  w.Width = width;
  w.Height = height;
  w.Is8Bit = 1;
  ImageSizeFor(width, height, 8, w.RowBytes, w.ImageSize);
  w.Bits = AllocImageBits(w.ImageSize);
  std::uint32_t seed = 12345;
  for (LONG y = 0; y < height; ++y) {
    BYTE* row = w.Bits + static_cast<std::size_t>(y) * w.RowBytes;
    for (LONG x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const double v = 128 + 60 * std::sin(x / 97.0) * std::cos(y / 131.0) + 40 * std::sin((x + y) / 23.0);
      row[x] = static_cast<BYTE>((static_cast<int>(v) + static_cast<int>((seed >> 16) % 5)) & 0xFF);
    }
  }
  for (int i = 0; i < 256; ++i) w.ColorTable[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
  w.NumColors = 256;
  w.ColorTableSize = 1024;
  InitDibHeader(w.DibHeader, width, height, 8, 256);
  w.ImageLoaded = 1;
  const std::string path = "/tmp/paxim-bench-sample.gif";
  if (!RunWriter(w, FormatGif, path)) std::exit(1);
  return path;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double BestOf(int rounds, const std::function<bool()>& run) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    const auto t = std::chrono::steady_clock::now();
    if (!run()) return -1;
    best = std::min(best, Seconds(t));
  }
  return best;
}

// The system library's entry points, by their documented signatures.
struct SystemGif {
  using Open = void* (*)(const char*, int*);
  using Slurp = int (*)(void*);
  using Close = int (*)(void*, int*);
  Open open = nullptr;
  Slurp slurp = nullptr;
  Close close = nullptr;

  SystemGif() {
    void* lib = dlopen("libgif.so.7", RTLD_NOW);
    if (!lib) return;
    open = reinterpret_cast<Open>(dlsym(lib, "DGifOpenFileName"));
    slurp = reinterpret_cast<Slurp>(dlsym(lib, "DGifSlurp"));
    close = reinterpret_cast<Close>(dlsym(lib, "DGifCloseFile"));
  }
  bool Available() const { return open && slurp && close; }
  bool Decode(const std::string& path) const {
    int error = 0;
    void* gif = open(path.c_str(), &error);
    if (!gif) return false;
    const bool ok = slurp(gif) == 1;
    close(gif, &error);
    return ok;
  }
};

}  // namespace

int main(int argc, char** argv) {
  StartProgram();
  std::vector<std::string> files(argv + 1, argv + argc);
  if (files.empty()) files.push_back(MakeSample());
  const SystemGif system;
  for (const std::string& path : files) {
    TImageWindow& w = *MainWindow;
    const double ours = BestOf(5, [&] {
      const int ok = RunReader(w, FormatGif, path);
      if (ok) w.ImageLoaded = 1;
      return ok != 0;
    });
    if (ours < 0) {
      std::printf("%s: not read\n", path.c_str());
      continue;
    }
    const double pixels = static_cast<double>(w.Width) * w.Height;
    std::printf("%s: %ld x %ld\n  ReadGIF        %8.2f ms  %7.1f Mpixel/s\n", path.c_str(), static_cast<long>(w.Width),
                static_cast<long>(w.Height), ours * 1e3, pixels / ours / 1e6);
    if (system.Available()) {
      const double theirs = BestOf(5, [&] { return system.Decode(path); });
      if (theirs > 0) std::printf("  libgif slurp   %8.2f ms  %7.1f Mpixel/s\n", theirs * 1e3, pixels / theirs / 1e6);
    }
  }
  return 0;
}
