// File handles: round trips, short reads, a full disk, and handles that are bad.
#include "platform/win/filehandles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileHandlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "paxim-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Dir_ = pattern;
    Path_ = Dir_ + "/data.bin";
  }
  void TearDown() override { fs::remove_all(Dir_); }

  std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::vector<BYTE> Pattern(std::size_t n) {
    std::vector<BYTE> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(i * 7 + i / 251);
    return v;
  }

  std::string Dir_;
  std::string Path_;
};

TEST_F(FileHandlesTest, WriteSeekReadRoundTrip) {
  std::vector<BYTE> data = Pattern(200000);  // larger than 64 KB
  HFILE f = _lcreat(Path_.c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_hwrite(f, data.data(), static_cast<long>(data.size())), static_cast<long>(data.size()));
  EXPECT_EQ(_llseek(f, 0, 1), 200000);
  EXPECT_EQ(_llseek(f, 0, 2), 200000);
  EXPECT_EQ(_llseek(f, 14, 0), 14);
  BYTE patch[4] = {1, 2, 3, 4};
  EXPECT_EQ(_lwrite(f, patch, 4), 4u);
  EXPECT_EQ(_llseek(f, -8, 1), 10);
  std::vector<BYTE> back(data.size());
  EXPECT_EQ(_llseek(f, 0, 0), 0);
  EXPECT_EQ(_hread(f, back.data(), static_cast<long>(back.size())), static_cast<long>(back.size()));
  std::memcpy(data.data() + 14, patch, 4);
  EXPECT_EQ(back, data);
  EXPECT_EQ(_lclose(f), 0);
}

TEST_F(FileHandlesTest, ReadsStopAtTheEndOfTheFile) {
  WriteFile(Path_, "0123456789");
  HFILE f = _lopen(Path_.c_str(), OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  char buffer[100];
  EXPECT_EQ(_lread(f, buffer, 4), 4u);
  EXPECT_EQ(_lread(f, buffer, 100), 6u);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(_lread(f, buffer, 100), 0u);
  EXPECT_EQ(_hread(f, buffer, 100), 0);
  EXPECT_EQ(_llseek(f, 20, 0), 20);  // past the end is allowed; reading there gives nothing
  EXPECT_EQ(_lread(f, buffer, 10), 0u);
  EXPECT_EQ(_lclose(f), 0);
}

TEST_F(FileHandlesTest, ReadsGatherShortPieces) {
  // A pipe hands data over in the pieces it was written in; one read must take all.
  std::string fifo = Dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<BYTE> data = Pattern(3000);
  signal(SIGPIPE, SIG_IGN);  // a reader that gives up early must not kill the test
  std::thread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    for (std::size_t at = 0; at < data.size(); at += 1000) {
      if (::write(fd, data.data() + at, 1000) != 1000) break;  // the reader went away
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(fd);
  });
  HFILE f = _lopen(fifo.c_str(), OF_READ);
  EXPECT_NE(f, HFILE_ERROR);
  if (f == HFILE_ERROR) {
    // Let the writer's open return, so that the test ends instead of hanging.
    int release = ::open(fifo.c_str(), O_RDONLY);
    writer.join();
    ::close(release);
    return;
  }
  std::vector<BYTE> back(4000);
  EXPECT_EQ(_lread(f, back.data(), 4000), 3000u);
  back.resize(3000);
  EXPECT_EQ(back, data);
  _lclose(f);
  writer.join();
}

TEST_F(FileHandlesTest, OpenModes) {
  WriteFile(Path_, "abcdef");
  char c;
  HFILE r = _lopen(Path_.c_str(), OF_READ);
  ASSERT_NE(r, HFILE_ERROR);
  EXPECT_EQ(_lwrite(r, "x", 1), static_cast<UINT>(HFILE_ERROR));
  _lclose(r);

  HFILE w = _lopen(Path_.c_str(), OF_WRITE);  // does not truncate
  ASSERT_NE(w, HFILE_ERROR);
  EXPECT_EQ(_lwrite(w, "XY", 2), 2u);
  EXPECT_EQ(_lread(w, &c, 1), static_cast<UINT>(HFILE_ERROR));
  _lclose(w);
  EXPECT_EQ(ReadFile(Path_), "XYcdef");

  HFILE rw = _lopen(Path_.c_str(), OF_READWRITE);
  ASSERT_NE(rw, HFILE_ERROR);
  EXPECT_EQ(_lread(rw, &c, 1), 1u);
  EXPECT_EQ(c, 'X');
  EXPECT_EQ(_lwrite(rw, "z", 1), 1u);
  _lclose(rw);
  EXPECT_EQ(ReadFile(Path_), "Xzcdef");

  HFILE t = _lcreat(Path_.c_str(), 0);  // truncates, and may be read back
  ASSERT_NE(t, HFILE_ERROR);
  EXPECT_EQ(_lwrite(t, "new", 3), 3u);
  EXPECT_EQ(_llseek(t, 0, 0), 0);
  char back[8] = {};
  EXPECT_EQ(_lread(t, back, 8), 3u);
  EXPECT_STREQ(back, "new");
  _lclose(t);
  EXPECT_EQ(ReadFile(Path_), "new");
}

TEST_F(FileHandlesTest, CreatedFilesFollowTheUmask) {
  mode_t old = umask(027);
  HFILE f = _lcreat(Path_.c_str(), 0);
  umask(old);
  ASSERT_NE(f, HFILE_ERROR);
  _lclose(f);
  struct stat st {};
  ASSERT_EQ(stat(Path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileHandlesTest, OpeningWhatIsNotThereFails) {
  std::string missing = Dir_ + "/missing.bin";
  std::string inMissingDir = Dir_ + "/no/such/dir.bin";
  EXPECT_EQ(_lopen(missing.c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen(Dir_.c_str(), OF_READ), HFILE_ERROR);  // a directory
  EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lcreat(inMissingDir.c_str(), 0), HFILE_ERROR);
  EXPECT_EQ(_lcreat(Dir_.c_str(), 0), HFILE_ERROR);
  EXPECT_EQ(_lcreat(nullptr, 0), HFILE_ERROR);
  WriteFile(Path_, "x");
  EXPECT_EQ(_lopen(Path_.c_str(), 3), HFILE_ERROR);  // no such access mode
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(FileHandlesTest, BadHandlesGiveErrors) {
  WriteFile(Path_, "data");
  HFILE closed = _lopen(Path_.c_str(), OF_READ);
  ASSERT_NE(closed, HFILE_ERROR);
  ASSERT_EQ(_lclose(closed), 0);
  // A descriptor this layer did not open is not a handle either.
  int foreign = ::open(Path_.c_str(), O_RDONLY);
  ASSERT_GE(foreign, 0);
  char buffer[4];
  for (HFILE bad : {HFILE_ERROR, 9999, closed == foreign ? 9998 : closed, foreign}) {
    EXPECT_EQ(_lread(bad, buffer, 4), static_cast<UINT>(HFILE_ERROR)) << bad;
    EXPECT_EQ(_hread(bad, buffer, 4), HFILE_ERROR) << bad;
    EXPECT_EQ(_lwrite(bad, buffer, 4), static_cast<UINT>(HFILE_ERROR)) << bad;
    EXPECT_EQ(_hwrite(bad, buffer, 4), HFILE_ERROR) << bad;
    EXPECT_EQ(_llseek(bad, 0, 0), -1) << bad;
    EXPECT_EQ(_lclose(bad), HFILE_ERROR) << bad;
  }
  // The foreign descriptor is still open and still reads.
  EXPECT_EQ(::read(foreign, buffer, 4), 4);
  ::close(foreign);
}

TEST_F(FileHandlesTest, BadArgumentsGiveErrors) {
  HFILE f = _lcreat(Path_.c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "abc", 3), 3u);
  EXPECT_EQ(_llseek(f, 0, 3), -1);    // no such origin
  EXPECT_EQ(_llseek(f, -10, 0), -1);  // before the start
  EXPECT_EQ(_llseek(f, 0, 1), 3);     // the position did not move
  EXPECT_EQ(_hread(f, nullptr, 4), HFILE_ERROR);
  EXPECT_EQ(_hwrite(f, "abc", -1), HFILE_ERROR);
  EXPECT_EQ(_hread(f, nullptr, -1), HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, nullptr, 0), 0u);
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(ReadFile(Path_), "abc");
}

// Runs body in a child process whose files may not grow beyond limit bytes; returns
// the child's exit status as waitpid reports it.
int RunWithFileSizeLimit(rlim_t limit, void (*body)(const char*), const std::string& path) {
  pid_t pid = fork();
  if (pid == 0) {
    struct rlimit rl {
      limit, limit
    };
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(90);
    body(path.c_str());
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

void WritePastTheLimit(const char* path) {
  static BYTE data[4000];
  HFILE f = _lcreat(path, 0);
  if (f == HFILE_ERROR) _exit(91);
  if (_lwrite(f, data, 4000) != 1000) _exit(92);  // a short count, not a signal
  if (_lwrite(f, data, 10) != 0) _exit(93);       // nothing more fits
  if (_hwrite(f, data, 10) != 0) _exit(94);
  if (_lclose(f) != 0) _exit(95);
}

TEST_F(FileHandlesTest, AFullDiskGivesAShortWrite) {
  int status = RunWithFileSizeLimit(1000, WritePastTheLimit, Path_);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fs::file_size(Path_), 1000u);
}

}  // namespace
