// When the system has no thread to spare: a PNG save goes on with the threads it
// could start, down to the calling thread alone, and leaves no temporary file; a
// read says why it cannot go on. Thread starts are made to fail by the test hook,
// and by a real process limit where the system enforces it (not for root).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "formats/png/pngthreads.h"
#include "png_testing.h"

namespace {

using namespace pngtest;

// Thread starts limited for the test's scope.
struct ThreadStartsLimited {
  explicit ThreadStartsLimited(int starts) { SetPngThreadStartsForTesting(starts); }
  ~ThreadStartsLimited() { SetPngThreadStartsForTesting(-1); }
};

class PngThreadsTest : public PngTest {
 protected:
  // A 24-bit picture large enough for several bands (a few megabytes), with grain.
  void PlaceLargePicture() {
    Bytes pixels;
    std::uint32_t seed = 99;
    for (LONG y = 0; y < Height; ++y)
      for (LONG x = 0; x < Width; ++x) {
        seed = seed * 1103515245u + 12345u;
        const BYTE grain = static_cast<BYTE>((seed >> 16) & 15);
        pixels.insert(pixels.end(), {static_cast<BYTE>(x + grain), static_cast<BYTE>(y * 3), grain});
      }
    PlaceImage(Width, Height, 24, pixels);
  }

  std::set<std::string> FilesInTempDir() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(TempDir()))
      if (e.path().filename() != "windir") names.insert(e.path().filename());
    return names;
  }

  // The large picture saved in a child process under the limit that limitChild sets
  // there: the save writes, says nothing and leaves no other file, and the file reads
  // back with the picture's pixels.
  void ExpectASaveWritesUnder(const std::function<void()>& limitChild) {
    PlaceLargePicture();
    const std::string path = TempPath("limited.png");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      limitChild();
      Headless().ClearLogs();
      const int saved = SavePng(path);
      _exit(saved == 1 && Messages().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the save ended the process";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed or said something";
    EXPECT_EQ(FilesInTempDir(), std::set<std::string>{"limited.png"});
    const Rgb picture = Picture();
    ASSERT_EQ(LoadPng(path), 1);
    EXPECT_EQ(Picture(), picture);
  }

  static constexpr LONG Width = 1500;
  static constexpr LONG Height = 1000;
};

TEST_F(PngThreadsTest, ASaveGoesOnWithTheThreadsThereAre) {
  PlaceLargePicture();
  const Rgb picture = Picture();
  for (int starts : {0, 1, 2}) {
    SCOPED_TRACE(std::to_string(starts) + " thread starts");
    const std::string path = TempPath("saved-" + std::to_string(starts) + ".png");
    {
      ThreadStartsLimited limited(starts);
      Headless().ClearLogs();
      EXPECT_EQ(SavePng(path), 1);
      EXPECT_TRUE(Messages().empty()) << Messages().front();
    }
    for (const std::string& name : FilesInTempDir()) EXPECT_NE(name.front(), '.') << "left behind: " << name;
    ASSERT_EQ(LoadPng(path), 1);
    EXPECT_EQ(Picture(), picture);
    PlaceLargePicture();
  }
  EXPECT_EQ(FilesInTempDir(), (std::set<std::string>{"saved-0.png", "saved-1.png", "saved-2.png"}));
}

TEST_F(PngThreadsTest, AReadWithNoThreadSaysWhy) {
  PlaceLargePicture();
  const std::string path = TempPath("picture.png");
  ASSERT_EQ(SavePng(path), 1);
  {
    ThreadStartsLimited limited(0);
    Headless().ClearLogs();
    EXPECT_EQ(LoadPng(path), 0);
  }
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Can't start a thread to read the PNG image\nResource temporarily unavailable."});
  // With threads to spare again, the same file reads.
  EXPECT_EQ(LoadPng(path), 1);
}

// Little address space beyond what the process has: threads get few stacks and the
// bands little memory, yet the save is written (with fewer threads, or none).
TEST_F(PngThreadsTest, UnderAMemoryLimitASaveStillWrites) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer cannot run under an address-space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  GTEST_SKIP() << "a sanitizer cannot run under an address-space limit";
#endif
#endif
  ExpectASaveWritesUnder([] {
    long long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t bound = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + (40LL << 20));
    rlimit limit{bound, bound};
    setrlimit(RLIMIT_AS, &limit);
  });
}

// The real limit: no new process or thread for this user (root is not held to it).
TEST_F(PngThreadsTest, UnderAProcessLimitASaveStillWrites) {
  if (geteuid() == 0) GTEST_SKIP() << "the process limit does not hold root";
  ExpectASaveWritesUnder([] {
    rlimit limit{1, 1};
    setrlimit(RLIMIT_NPROC, &limit);
  });
}

}  // namespace
