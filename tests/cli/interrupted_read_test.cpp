// Ctrl-C during reads that take input for long with no row to report: the converter
// ends by the signal within a bound, though the file would take minutes to read
// through (sparse files of zeros: a JPEG marker scan, GIF stray bytes).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_support.h"

namespace clitest {
namespace {

class InterruptedReadTest : public ConvertTest {
 protected:
  // A file of these bytes, then a hole of zeros up to length; false when the file
  // system cannot hold it.
  bool SparseFile(const std::string& name, const std::vector<BYTE>& head, off_t length) {
    const int fd = ::open(TempPath(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool ok =
        ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) && ::ftruncate(fd, length) == 0;
    ::close(fd);
    return ok;
  }

  pid_t Start(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(PAXIM_CONVERT_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string dir = TempDir();
    const std::string err = TempPath("stderr.txt");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, STDERR_FILENO);
      execv(PAXIM_CONVERT_PATH, argv.data());
      _exit(127);
    }
    return child;
  }

  // The bytes the process has read so far (0 once it is gone).
  static long long BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
      if (key == "rchar:") return value;
    return 0;
  }

  // Interrupts the converter once it is well into the file; true when it then ends
  // by the signal within the bound (it is killed otherwise).
  bool EndsSoonAfterAnInterrupt(pid_t child) {
    using namespace std::chrono;
    const auto startBound = steady_clock::now() + seconds(30);
    while (BytesRead(child) < (64 << 20) && steady_clock::now() < startBound) std::this_thread::sleep_for(1ms);
    ::kill(child, SIGINT);
    const auto bound = steady_clock::now() + seconds(10);
    int status = 0;
    while (steady_clock::now() < bound) {
      if (waitpid(child, &status, WNOHANG) == child) return WIFSIGNALED(status) && WTERMSIG(status) == SIGINT;
      std::this_thread::sleep_for(5ms);
    }
    ::kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
};

constexpr off_t Huge = off_t{64} << 30;

TEST_F(InterruptedReadTest, AJpegMarkerScanThroughZerosEndsOnCtrlC) {
  // SOI and the first byte of a marker, so the file is read as a JPEG by its bytes.
  if (!SparseFile("zeros.jpg", {0xFF, 0xD8, 0xFF}, Huge)) GTEST_SKIP() << "no room for a sparse file";
  const pid_t child = Start({"--info", "zeros.jpg"});
  ASSERT_GT(child, 0);
  EXPECT_TRUE(EndsSoonAfterAnInterrupt(child));
}

TEST_F(InterruptedReadTest, GifStrayBytesEndOnCtrlC) {
  const std::vector<BYTE> head = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  if (!SparseFile("stray.gif", head, Huge)) GTEST_SKIP() << "no room for a sparse file";
  const pid_t child = Start({"--yes", "--info", "stray.gif"});
  ASSERT_GT(child, 0);
  EXPECT_TRUE(EndsSoonAfterAnInterrupt(child));
}

}  // namespace
}  // namespace clitest
