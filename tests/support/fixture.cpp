// The program on the headless backend, fresh for every test.
#include "tests/support/fixture.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/imageapp.h"
#include "image/imagerecord.h"
#include "platform/win/input.h"
#include "platform/win/model.h"
#include "resources/resources.h"

namespace fs = std::filesystem;

// Starts and ends the program under test around each test, and gives the tests their file, corpus
// and child-process helpers. SetUp clears the platform, moves into a new temporary directory and
// builds the application there; TearDown undoes this. In between, input goes in as messages and
// RunUntilIdle dispatches them, so a helper such as Command returns once the queue is empty.
// ProjectRoot keeps the directory of its first call, so that call must come before SetUp changes
// the working directory; the corpus paths are built from it.
const std::string& ProjectRoot() {
  static const std::string root = fs::current_path().string();
  return root;
}

bool CorpusRequired() {
  const char* v = std::getenv("PAXIM_REQUIRE_CORPUS");
  // Unset, empty and "0" all mean no; other values, "1" and "no" alike, mean yes.
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

namespace {

// The corpus directory, without a word when it is missing.
std::string FindCorpusRoot() {
  fs::path p = fs::path(ProjectRoot()) / ".." / "shared" / "corpus";
  // With an error_code a missing directory does not throw; CorpusRoot decides whether the empty
  // result is a failure.
  std::error_code ec;
  if (!fs::is_directory(p, ec)) return std::string();
  return fs::weakly_canonical(p, ec).string();
}

}  // namespace

std::string CorpusRoot() {
  std::string root = FindCorpusRoot();
  if (root.empty() && CorpusRequired())
    ADD_FAILURE() << "the shared corpus is missing: " << (fs::path(ProjectRoot()) / ".." / "shared" / "corpus").string()
                  << " (PAXIM_REQUIRE_CORPUS is set, so a test that needs it fails instead of skipping)";
  return root;
}

void ProgramTest::SetUp() {
  win::ResetPlatformState();
  Headless_ = &headless::Install();
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/paxim-test-XXXXXX";
  char* dir = mkdtemp(pattern);
  ASSERT_NE(dir, nullptr);
  TempDir_ = dir;
  SavedWorkingDir_ = fs::current_path().string();
  // The settings directory is named before BeforeStart and the window's constructor, which loads
  // the options.
  setenv("PAXIM_WINDIR", (TempDir_ + "/windir").c_str(), 1);
  ASSERT_EQ(chdir(TempDir_.c_str()), 0);
  RegisterProgramResources();
  BeforeStart();
  App_ = new TImageApp(AppName, nullptr, nullptr, StartCommandLine.c_str(), SW_SHOWNORMAL);
  ProgramInstance = nullptr;
  // Points into App_'s own string, so TearDown resets it once App_ is deleted.
  CommandLine = App_->CmdLine.c_str();
  App_->InitInstance();
  ASSERT_NE(MainWindow, nullptr);
  RunUntilIdle();
}

// Runs even when an ASSERT in SetUp ended it early, so App_ may still be null and the saved
// directory empty.
void ProgramTest::TearDown() {
  delete App_;
  App_ = nullptr;
  MainWindow = nullptr;
  CommandLine = "";
  win::ResetPlatformState();
  // Leaves the temporary directory before it is removed.
  if (!SavedWorkingDir_.empty() && chdir(SavedWorkingDir_.c_str()) != 0) {
  }
  std::error_code ec;
  if (!TempDir_.empty()) fs::remove_all(TempDir_, ec);
  unsetenv("PAXIM_WINDIR");
}

void ProgramTest::RunUntilIdle() {
  MSG msg;
  for (int guard = 0; guard < 1000000; ++guard) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    // WM_QUIT does not end the loop: messages queued behind it are still dispatched.
    if (msg.message == WM_QUIT) {
      QuitRequested_ = true;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  ADD_FAILURE() << "messages keep coming: the program never gets idle";
}

void ProgramTest::Command(UINT id) {
  PostMessage(Hwnd(), WM_COMMAND, id, 0);
  RunUntilIdle();
}

void ProgramTest::DragLeftButton(int x0, int y0, int x1, int y1) {
  win::input::MouseButton(Hwnd(), WM_LBUTTONDOWN, x0, y0);
  RunUntilIdle();
  win::input::MouseMove(Hwnd(), x1, y1);
  RunUntilIdle();
  win::input::MouseButton(Hwnd(), WM_LBUTTONUP, x1, y1);
  RunUntilIdle();
}

std::string ProgramTest::Caption() { return GetWindowTextString(Hwnd()); }

int ProgramTest::ClientWidth() {
  RECT r;
  GetClientRect(Hwnd(), &r);
  return r.right;
}

int ProgramTest::ClientHeight() {
  RECT r;
  GetClientRect(Hwnd(), &r);
  return r.bottom;
}

std::uint32_t ProgramTest::Pixel(int x, int y) { return win::ClientPixel(Hwnd(), x, y); }

void ProgramTest::PlaceImage(LONG width, LONG height, int bits, const std::vector<BYTE>& topDownPixels,
                             const std::vector<RGBQUAD>& colors) {
  TImageWindow& w = Window();
  w.DiscardImage();
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  // A failed ASSERT returns from PlaceImage only, leaving the window without its old image while
  // the test goes on.
  ASSERT_TRUE(ImageSizeFor(width, height, bits, rowBytes, imageSize));
  BYTE* block = AllocImageBits(imageSize);
  ASSERT_NE(block, nullptr);
  // Bytes in a row without padding: width 5 gives 5 at 8 bits and 15 at 24 bits.
  const std::size_t rowPixels = static_cast<std::size_t>(width) * (bits / 8);
  ASSERT_EQ(topDownPixels.size(), rowPixels * static_cast<std::size_t>(height));
  // Turns the rows over: with height 4, row 0 is copied to 3 * rowBytes and row 3 to offset 0.
  for (LONG y = 0; y < height; ++y)
    std::copy_n(topDownPixels.begin() + static_cast<std::ptrdiff_t>(y * rowPixels), rowPixels,
                block + static_cast<std::size_t>(height - 1 - y) * rowBytes);
  // The entries after the given colors keep what they held.
  RGBQUAD table[256];
  std::copy(w.ColorTable, w.ColorTable + 256, table);
  // colors may hold at most 256 entries, the size of table.
  std::copy(colors.begin(), colors.end(), table);
  const DWORD numColors = bits == 8 ? static_cast<DWORD>(colors.size()) : 0;
  BITMAPINFOHEADER header;
  InitDibHeader(header, width, height, static_cast<WORD>(bits), static_cast<WORD>(numColors));
  InstallImage(w, header, table, numColors, block);
  w.ImageLoaded = 1;
}

std::string ProgramTest::CorpusPath(const std::string& relative) {
  std::string root = CorpusRoot();
  // CorpusRoot has already recorded the failure if the corpus is required.
  if (root.empty()) return std::string();
  std::string p = root + "/" + relative;
  if (FileExists(p)) return p;
  if (CorpusRequired())
    ADD_FAILURE() << "corpus file missing: " << p
                  << " (PAXIM_REQUIRE_CORPUS is set, so a test that needs it fails instead of skipping)";
  return std::string();
}

std::vector<BYTE> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
  struct stat st;
  // True for a directory as well.
  return stat(path.c_str(), &st) == 0;
}

int InChildWithFileSizeLimit(long limitBytes, const std::function<int()>& body) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead
    const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    // _exit keeps the child from running the parent's exit handlers and flushes no stdio buffers,
    // so body must close what it writes. Failures gtest records in the child are lost to the
    // parent; only the return value gets across, cut to 8 bits: 256 arrives as 0. Body should
    // avoid 125, which stands for a limit that could not be set.
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
