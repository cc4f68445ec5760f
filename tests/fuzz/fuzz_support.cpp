#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/imageapp.h"
#include "app/imagewindow.h"
#include "app/longops.h"
#include "platform/backend/headless/headless.h"
#include "platform/win/model.h"
#include "resources/resources.h"

// Allocations above 64 MB fail (the reader then reports "Not enough memory") instead
// of counting as a crash: a 16-bit width and height may ask for 4 GB legitimately.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=64:detect_leaks=1";
}

namespace fuzz {

namespace {

headless::HeadlessBackend* Backend_ = nullptr;
TImageApp* App = nullptr;
std::uint8_t Answers = 0;
int Question = 0;

// The scratch files of this process, removed when it ends.
std::set<std::string>& ScratchFiles() {
  static std::set<std::string> files;
  return files;
}

void RemoveScratchFiles() {
  std::error_code ec;
  for (const std::string& f : ScratchFiles()) std::filesystem::remove_all(f, ec);
}

std::string ScratchDir() {
  static const std::string dir = [] {
    std::string base = "/dev/shm";
    if (access(base.c_str(), W_OK) != 0) {
      const char* tmp = std::getenv("TMPDIR");
      base = tmp && *tmp ? tmp : "/tmp";
    }
    return base;
  }();
  return dir;
}

}  // namespace

void StartProgram() {
  if (App) return;
  win::ResetPlatformState();
  Backend_ = &headless::Install();
  Backend_->SetMessageBoxHandler([](const headless::MessageBoxCall& call) {
    if ((call.style & 0x0F) != MB_YESNO) return IDOK;
    const bool yes = (Answers >> (Question++ % 8)) & 1;
    return yes ? IDYES : IDNO;
  });
  const std::string windir = ScratchPath("windir");
  setenv("PAXIM_WINDIR", windir.c_str(), 1);
  RegisterProgramResources();
  App = new TImageApp(AppName, nullptr, nullptr, "", SW_SHOWNORMAL);
  ProgramInstance = nullptr;
  CommandLine = "";
  App->InitInstance();
  if (!MainWindow) std::abort();
}

void PrepareInput(std::uint8_t answers) {
  Answers = answers;
  Question = 0;
  Backend_->ClearLogs();
}

std::string ScratchPath(const std::string& name) {
  const std::string path = ScratchDir() + "/paxim-fuzz-" + std::to_string(getpid()) + "-" + name;
  if (ScratchFiles().empty()) std::atexit(RemoveScratchFiles);
  ScratchFiles().insert(path);
  return path;
}

std::string WriteInput(const std::uint8_t* data, std::size_t size, const std::string& name) {
  const std::string path = ScratchPath(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

void CheckRecord(const char* harness) {
  const TImageWindow& w = *MainWindow;
  const char* why = nullptr;
  const LONG used = w.Is8Bit ? w.Width : w.Width * 3;
  if (w.Width <= 0 || w.Height <= 0) why = "bad size";
  else if (w.RowBytes < used || w.RowBytes % 4 != 0) why = "bad row size";
  else if (static_cast<std::uint64_t>(w.RowBytes) * static_cast<std::uint64_t>(w.Height) != w.ImageSize) why = "bad image size";
  else if (w.Is8Bit ? (w.NumColors < 1 || w.NumColors > 256) : w.NumColors != 0) why = "bad colors";
  else if (w.ColorTableSize != 4 * w.NumColors || w.DibHeader.biClrUsed != w.NumColors) why = "bad color counts";
  else if (w.DibHeader.biBitCount != (w.Is8Bit ? 8 : 24)) why = "bad bit count";
  else if (!w.Bits) why = "no pixels";
  if (!why && w.Is8Bit)
    for (LONG y = 0; y < w.Height && !why; ++y)
      for (LONG x = 0; x < w.Width; ++x)
        if (w.Bits[static_cast<std::size_t>(y) * w.RowBytes + x] >= w.NumColors) {
          why = "an index without its color";
          break;
        }
  if (why) {
    std::fprintf(stderr, "%s: %s\n", harness, why);
    std::abort();
  }
}

namespace {
bool IsClear(const RGBQUAD& c) { return c.rgbBlue == 0 && c.rgbGreen == 0 && c.rgbRed == 0 && c.rgbReserved == 0; }
}  // namespace

void CheckPicture(const char* harness, const Picture& p) {
  const BITMAPINFOHEADER& h = p.Header;
  const char* why = nullptr;
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  const bool eightBit = h.biBitCount == 8;
  if (h.biBitCount != 8 && h.biBitCount != 24) why = "bad bit count";
  else if (h.biWidth <= 0 || h.biHeight <= 0) why = "bad size";
  else if (!ImageSizeFor(h.biWidth, h.biHeight, h.biBitCount, rowBytes, imageSize)) why = "bad image size";
  else if (eightBit ? (p.NumColors < 1 || p.NumColors > 256) : p.NumColors != 0) why = "bad colors";
  else if (eightBit && h.biClrUsed != p.NumColors) why = "bad color counts";
  else if (!p.Bits) why = "no pixels";
  if (!why && eightBit)
    for (LONG y = 0; y < h.biHeight && !why; ++y)
      for (LONG x = 0; x < h.biWidth; ++x)
        if (const BYTE index = p.Bits.get()[static_cast<std::size_t>(y) * rowBytes + x];
            index >= p.NumColors && !IsClear(p.Colors[index])) {
          // An index past the file's colors shows black: its entry must be clear.
          why = "an index past the colors whose entry is not clear";
          break;
        }
  if (why) {
    std::fprintf(stderr, "%s: %s\n", harness, why);
    std::abort();
  }
}

headless::HeadlessBackend& Backend() { return *Backend_; }

void DropImage() {
  if (MainWindow && MainWindow->ImageLoaded) MainWindow->DiscardImage();
}

int ReadUnder(int operation, int (*reader)(const char*), const std::string& path) {
  MainWindow->SetOperation(operation);
  const int loaded = reader(path.c_str());
  MainWindow->SetOperation(OpNone);
  if (loaded) MainWindow->ImageLoaded = 1;
  return loaded;
}

}  // namespace fuzz
