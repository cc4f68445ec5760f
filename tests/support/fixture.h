// The program on the headless backend, fresh for every test: platform state cleared,
// a private settings directory ($PAXIM_WINDIR) and working directory, the
// application object and its main window created and shown (the message loop is the
// test's: RunUntilIdle dispatches whatever is waiting).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/imagewindow.h"
#include "platform/backend/headless/headless.h"

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Hook for tests that must prepare paxim.ini or the environment before the main
  // window is constructed (it loads the options in its constructor).
  virtual void BeforeStart() {}
  // The command line the program starts with (set it in BeforeStart).
  std::string StartCommandLine;

  headless::HeadlessBackend& Headless() { return *Headless_; }
  TImageWindow& Window() { return *MainWindow; }
  HWND Hwnd() { return MainWindow->HWindow; }

  // Dispatches every waiting message (paints included) until none is left. A WM_QUIT
  // met on the way is kept: QuitRequested tells.
  void RunUntilIdle();
  bool QuitRequested() const { return QuitRequested_; }
  // Chooses a menu command and dispatches until idle.
  void Command(UINT id);
  // A drag with the left button in the client area, from (x0, y0) to (x1, y1):
  // down, move, up, each dispatched until idle.
  void DragLeftButton(int x0, int y0, int x1, int y1);
  std::string Caption();
  // The client area's size.
  int ClientWidth();
  int ClientHeight();
  std::uint32_t Pixel(int x, int y);

  // A directory of the test's own, removed afterwards.
  const std::string& TempDir() const { return TempDir_; }
  std::string TempPath(const std::string& name) const { return TempDir_ + "/" + name; }
  // The settings file of this test.
  std::string IniPath() const { return TempDir_ + "/windir/paxim.ini"; }

  // Puts an image into the record directly (as a reader would), bottom-up rows.
  // bits 8: pixels are indexes, colors the table; bits 24: pixels are B,G,R.
  void PlaceImage(LONG width, LONG height, int bits, const std::vector<BYTE>& topDownPixels,
                  const std::vector<RGBQUAD>& colors = {});

  // Path of ../shared/corpus/<relative> (absolute); empty when the file is missing,
  // which is a test failure as well when the corpus is required (CorpusRequired).
  std::string CorpusPath(const std::string& relative);

 private:
  headless::HeadlessBackend* Headless_ = nullptr;
  std::string TempDir_;
  std::string SavedWorkingDir_;
  bool QuitRequested_ = false;
  class TImageApp* App_ = nullptr;
};

// Skips the test when the shared corpus file is not there (and fails it when the
// corpus is required).
#define REQUIRE_CORPUS(var, relative)     \
  std::string var = CorpusPath(relative); \
  if (var.empty()) GTEST_SKIP() << "corpus file missing: " << relative

// The project's root (the tests' starting directory).
const std::string& ProjectRoot();
// The policy for a missing corpus, in one place. Tests skip when ../shared/corpus or
// one of its files is missing; with PAXIM_REQUIRE_CORPUS=1 in the environment (./check
// sets it under CI) CorpusRoot and CorpusPath record a failure first, so that such a
// test fails instead of skipping.
bool CorpusRequired();
// ../shared/corpus beside the project, absolute; empty when it does not exist (a test
// failure when the corpus is required).
std::string CorpusRoot();

// Runs body in a child process in which no file may grow beyond limitBytes (a full
// disk, as a writer meets it) and returns the child's exit status: body's result,
// or -1 when the child did not end normally.
int InChildWithFileSizeLimit(long limitBytes, const std::function<int()>& body);

// Reads a whole file; empty when it cannot be read.
std::vector<BYTE> ReadFileBytes(const std::string& path);
// The same as text.
std::string ReadFileText(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes);
bool FileExists(const std::string& path);
