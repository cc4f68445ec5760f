// The converter in hostile surroundings: the size limit from its option and the
// environment, a full standard output, paxim.ini values out of range in a batch,
// more jobs than the open-file limit allows, names with control characters, and an
// interrupt that leaves files undone.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

class ConvertHostileTest : public ConvertTest {
 protected:
  // Starts the converter in the test's folder with its standard error into errFile,
  // and returns its process id (negative when it could not start).
  pid_t StartConvert(const std::vector<std::string>& args, const std::string& errFile) {
    std::vector<char*> argv{const_cast<char*>(PAXIM_CONVERT_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string dir = TempDir();  // nothing is allocated after the fork
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, STDERR_FILENO);
      execv(PAXIM_CONVERT_PATH, argv.data());
      _exit(127);
    }
    return child;
  }

  // The status of the converter run by the shell with its standard output on
  // /dev/full; its standard error is kept in err.
  int RunIntoFullStream(const std::string& args, std::string& err) {
    const std::string errFile = TempPath("stderr.txt");
    const std::string command = "cd '" + TempDir() + "' && '" + std::string(PAXIM_CONVERT_PATH) + "' " + args +
                                " >/dev/full 2>'" + errFile + "'";
    const int status = std::system(command.c_str());
    const std::vector<BYTE> bytes = ReadFileBytes(errFile);
    err.assign(bytes.begin(), bytes.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(ConvertHostileTest, TheSizeLimitComesFromTheOptionOrTheEnvironment) {
  ASSERT_TRUE(MakePicture(TempPath("in.bmp"), FormatWindowsBmp, 40, 24));
  const std::string tooLarge = "paxim-convert: in.bmp: Image too large: 40 x 24 pixels (limit 100).\n";
  RunResult r = Run({"--max-pixels", "100", "--info", "in.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, tooLarge);
  r = Run({"--max-pixels=960", "--info", "in.bmp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "in.bmp 40x24 24 0\n");

  RunOptions limited;
  limited.env.push_back({"PAXIM_MAX_PIXELS", "100"});
  r = Run({"--info", "in.bmp"}, limited);
  EXPECT_EQ(r.err, tooLarge);
  r = Run({"--max-pixels", "0", "--info", "in.bmp"}, limited);  // the option wins; 0 is no limit
  EXPECT_EQ(r.status, 0) << r.err;

  r = Run({"--max-pixels", "many", "--info", "in.bmp"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Lines(r.err)[0],
            "paxim-convert: invalid value 'many' for --max-pixels: a number of pixels (0: no limit) is needed");
}

TEST_F(ConvertHostileTest, AFullStandardOutputIsAnError) {
  ASSERT_TRUE(MakePicture(TempPath("in.bmp"), FormatWindowsBmp));
  for (const char* args : {"--help", "--version", "--info in.bmp"}) {
    SCOPED_TRACE(args);
    std::string err;
    EXPECT_EQ(RunIntoFullStream(args, err), 1);
    EXPECT_EQ(err, "paxim-convert: write error on standard output: No space left on device\n");
  }
}

TEST_F(ConvertHostileTest, ABatchSaysOnceWhichSettingItCorrected) {
  const std::string ini = std::string("[") + IdentitySection + "]\nAuthor=" + IdentityAuthor +
                          "\nCopyright=" + IdentityCopyright + "\nVersion=" + IdentityVersion +
                          "\n\n[Options]\nJpegQuality=500\n";
  WriteFileBytes(IniPath(), std::vector<BYTE>(ini.begin(), ini.end()));
  std::vector<std::string> args = {"--to", "jpg", "-j", "3", "-o", "out"};
  for (int i = 0; i < 4; ++i) {
    const std::string name = "p" + std::to_string(i) + ".bmp";
    ASSERT_TRUE(MakePicture(TempPath(name), FormatWindowsBmp));
    args.push_back(name);
  }
  const RunResult r = Run(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "paxim-convert: paxim.ini: JpegQuality=500 is out of range; 75 is used\n");
  // The files are written at the default quality, as with --quality 75.
  ASSERT_TRUE(Run({"--quality", "75", "p0.bmp", "ref.jpg"}).status == 0);
  EXPECT_EQ(ReadFileBytes(TempPath("out/p0.jpg")), ReadFileBytes(TempPath("ref.jpg")));
}

TEST_F(ConvertHostileTest, ASettingsFileOfAnotherVersionIsNamedOnceAndLeftAsItIs) {
  const std::string ini = std::string("[") + IdentitySection + "]\nAuthor=" + IdentityAuthor +
                          "\nCopyright=" + IdentityCopyright + "\nVersion=1.4\n\n[Options]\nJpegQuality=30\n";
  WriteFileBytes(IniPath(), std::vector<BYTE>(ini.begin(), ini.end()));
  std::vector<std::string> args = {"--to", "jpg", "-o", "out"};
  for (int i = 0; i < 2; ++i) {
    const std::string name = "p" + std::to_string(i) + ".bmp";
    ASSERT_TRUE(MakePicture(TempPath(name), FormatWindowsBmp));
    args.push_back(name);
  }
  const RunResult r = Run(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "paxim-convert: paxim.ini: settings of another version are ignored; the defaults are used\n");
  const std::vector<BYTE> after = ReadFileBytes(IniPath());
  EXPECT_EQ(std::string(after.begin(), after.end()), ini);
  EXPECT_FALSE(std::filesystem::exists(IniPath() + ".old"));
  // The defaults: quality 75, not the file's 30.
  ASSERT_TRUE(Run({"--quality", "75", "p0.bmp", "ref.jpg"}).status == 0);
  EXPECT_EQ(ReadFileBytes(TempPath("out/p0.jpg")), ReadFileBytes(TempPath("ref.jpg")));
  EXPECT_EQ(Run({"-q", "--to", "png", "-o", "quiet", "p0.bmp"}).err, "");
}

TEST_F(ConvertHostileTest, MoreJobsThanTheOpenFileLimitAllowsRunFewerAtOnce) {
  std::vector<std::string> args = {"--to", "tga", "-j", "200", "-o", "out"};
  for (int i = 0; i < 30; ++i) {
    const std::string name = "p" + std::to_string(i) + ".bmp";
    ASSERT_TRUE(MakePicture(TempPath(name), FormatWindowsBmp, 8, 8));
    args.push_back(name);
  }
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 24;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  const RunResult r = Run(args);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(FileExists(TempPath("out/p" + std::to_string(i) + ".tga"))) << i;
}

TEST_F(ConvertHostileTest, ControlCharactersInNamesAreEscaped) {
  const RunResult r = Run({"--info", "bad\nname\x1b[2J.bmp"});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_EQ(lines[0].rfind("paxim-convert: bad\\nname\\x1b[2J.bmp: Can't open: '", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("/bad\\nname\\x1b[2J.bmp'. No such file or directory."), std::string::npos) << lines[0];
}

// The first input is a FIFO: its worker waits in it until the interrupt, so the files
// after it are certainly not started. Every one of them is named, and the run ends by
// the signal.
TEST_F(ConvertHostileTest, AnInterruptNamesEveryFileLeftUndone) {
  const std::string fifo = TempPath("first.tga");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(MakePicture(TempPath("second.bmp"), FormatWindowsBmp));
  ASSERT_TRUE(MakePicture(TempPath("third.bmp"), FormatWindowsBmp));
  const std::string errFile = TempPath("stderr.txt");
  const pid_t child =
      StartConvert({"--to", "bmp", "-j", "1", "-o", "out", "first.tga", "second.bmp", "third.bmp"}, errFile);
  ASSERT_GE(child, 0);
  // Opens once the worker reads it.
  const int writer = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ::kill(child, SIGINT);
  ::close(writer);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  const std::vector<BYTE> bytes = ReadFileBytes(errFile);
  const std::vector<std::string> lines = Lines(std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(lines.size(), 4u) << std::string(bytes.begin(), bytes.end());
  EXPECT_EQ(lines[0].rfind("paxim-convert: first.tga: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "paxim-convert: second.bmp: not converted (interrupted)");
  EXPECT_EQ(lines[2], "paxim-convert: third.bmp: not converted (interrupted)");
  // The first one counts as undone when the interrupt reached its read, else as
  // failed (its input ended).
  EXPECT_TRUE(lines[3] == "paxim-convert: interrupted: 3 of 3 files not converted" ||
              lines[3] == "paxim-convert: interrupted: 2 of 3 files not converted")
      << lines[3];
  EXPECT_FALSE(FileExists(TempPath("out/second.bmp")));
}

// Returns once the process stands still after a SIGSTOP, or is gone.
void WaitUntilStopped(pid_t pid) {
  for (int i = 0; i < 5000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return;
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos || end + 2 >= line.size()) return;
    const char state = line[end + 2];
    if (state == 'T' || state == 't' || state == 'Z' || state == 'X') return;
    ::usleep(200);
  }
}

// A worker killed in the middle of its save leaves its temporary file behind; the
// batch removes it and says how the conversion stopped.
TEST_F(ConvertHostileTest, AKilledWorkersTemporaryFileIsRemoved) {
  ASSERT_TRUE(MakePicture(TempPath("big.bmp"), FormatWindowsBmp, 3000, 3000));
  ASSERT_EQ(::mkdir(TempPath("out").c_str(), 0700), 0);
  const std::string errFile = TempPath("stderr.txt");
  const pid_t child = StartConvert({"--to", "jpg", "-j", "1", "-o", "out", "big.bmp"}, errFile);
  ASSERT_GE(child, 0);
  const auto temporaryThere = [&] {
    for (const auto& e : std::filesystem::directory_iterator(TempPath("out")))
      if (e.path().filename().string().front() == '.') return true;
    return false;
  };
  // Once the save's temporary file is there, its worker is stopped; if the file is
  // still there with the worker standing still, the save has not been renamed into
  // place and the kill lands in its middle. Otherwise the worker goes on.
  bool killed = false;
  bool finished = false;
  for (int i = 0; i < 60000 && !killed && !finished; ++i) {
    if (temporaryThere()) {
      std::ifstream children("/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children");
      pid_t worker = 0;
      if (children >> worker && worker > 0 && ::kill(worker, SIGSTOP) == 0) {
        WaitUntilStopped(worker);
        if (temporaryThere()) {
          killed = ::kill(worker, SIGKILL) == 0;
        } else {
          ::kill(worker, SIGCONT);
          finished = true;
        }
      }
    }
    if (!killed && !finished) ::usleep(1000);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The save may still have ended before the signal reached its worker.
  if (!killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
    GTEST_SKIP() << "the save ended before its worker could be killed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_TRUE(std::filesystem::is_empty(TempPath("out")));
  const std::vector<BYTE> bytes = ReadFileBytes(errFile);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "paxim-convert: big.bmp: the conversion stopped: Killed\n");
}

}  // namespace
}  // namespace clitest
