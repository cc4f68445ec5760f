// SIGTERM and SIGHUP to the desktop program: a save in progress is abandoned, its
// temporary file removed, and the program ends by the signal; with nothing at work it
// ends at once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/longops.h"
#include "app/termination.h"
#include "formats/formattable.h"
#include "tests/support/fixture.h"

namespace {

namespace fs = std::filesystem;

class TerminationTest : public ProgramTest {
 protected:
  // The hidden temporary files of a save of that name in the test's folder.
  int TemporariesOf(const std::string& name) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(TempDir()))
      if (e.path().filename().string().rfind("." + name + ".", 0) == 0) ++n;
    return n;
  }
};

TEST_F(TerminationTest, ASignalDuringASaveRemovesItsTemporaryFileAndEndsTheProgram) {
  const int width = 1600, height = 1200;
  std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
  PlaceImage(width, height, 24, pixels);
  for (int signal : {SIGTERM, SIGHUP}) {
    for (int code : {FormatJpeg, FormatPng}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + " " + FindFileFormat(code)->name);
      const std::string name = std::string("big.") + (code == FormatJpeg ? "jpg" : "png");
      const std::string target = TempPath(name);
      WriteFileBytes(target, {'e', 'a', 'r', 'l', 'i', 'e', 'r'});
      std::fflush(nullptr);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        InstallTerminationHandlers();
        // Each progress report takes a while, so that the signal comes mid-save.
        for (int n = 1; n <= 400; ++n)
          Headless().AtPump(n, [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
        RunWriter(Window(), code, target);
        _exit(0);  // the signal did not end the program
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      bool seen = false;
      while (!seen && std::chrono::steady_clock::now() < deadline) {
        seen = TemporariesOf(name) > 0;
        if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      EXPECT_TRUE(seen);
      kill(child, signal);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(TemporariesOf(name), 0);
      EXPECT_EQ(ReadFileBytes(target), (std::vector<BYTE>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    }
  }
}

TEST_F(TerminationTest, WithNothingAtWorkTheSignalEndsTheProgramAtOnce) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallTerminationHandlers();
    if (write(ready[1], "x", 1) != 1) _exit(2);
    for (int i = 0; i < 100; ++i) {
      RunUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  close(ready[1]);
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
