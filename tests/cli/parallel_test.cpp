// A batch spread by GNU parallel over four converters sharing one report, killed
// midway and run again with --skip-existing: every output exists once, no temporary
// file is left, and every input has its report line.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

namespace fs = std::filesystem;

class ParallelTest : public ConvertTest {};

pid_t StartShell(const std::string& command) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return status;
}

TEST_F(ParallelTest, KilledBatchResumesUnderGnuParallel) {
  if (std::system("parallel --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
  constexpr int Files = 500;
  ASSERT_TRUE(MakePicture(TempPath("seed.jpg"), FormatJpeg, 160, 120));
  fs::create_directories(TempPath("in"));
  {
    std::ofstream list(TempPath("list"));
    for (int i = 0; i < Files; ++i) {
      const std::string name = "in/p" + std::to_string(i) + ".jpg";
      fs::copy_file(TempPath("seed.jpg"), TempPath(name));
      list << name << "\n";
    }
  }
  // Four converters at a time, each given 10 names on its standard input.
  const std::string command = "cd '" + TempDir() + "' && parallel --will-cite -j 4 --pipe -N 10 " + PAXIM_CONVERT_PATH +
                              " -q -j 1 --to png -o out --skip-existing --report report.json --files-from - < list";
  const pid_t first = StartShell(command);
  // Midway: once some outputs exist, the whole group is told to stop (as a shell or
  // a scheduler stops a job), parallel and the converters alike.
  for (int tries = 0; tries < 2000; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (fs::exists(TempPath("out")) && std::distance(fs::directory_iterator(TempPath("out")), {}) > Files / 4) break;
  }
  kill(-first, SIGTERM);
  Wait(first);
  const auto before = std::distance(fs::directory_iterator(TempPath("out")), {});
  EXPECT_LT(before, Files) << "the batch ended before it was killed";

  const pid_t second = StartShell(command);
  EXPECT_EQ(Wait(second), 0);

  int outputs = 0;
  for (const auto& e : fs::directory_iterator(TempPath("out"))) {
    ++outputs;
    EXPECT_EQ(e.path().extension(), ".png") << "left behind: " << e.path();
  }
  EXPECT_EQ(outputs, Files);
  for (const auto& e : fs::directory_iterator(TempPath("in"))) EXPECT_EQ(e.path().extension(), ".jpg") << e.path();

  // Every line is whole; every input has been converted or skipped in the second run.
  std::map<std::string, int> done;
  std::ifstream report(TempPath("report.json"));
  for (std::string line; std::getline(report, line);) {
    ASSERT_EQ(line.rfind("{\"name\":\"in/p", 0), 0u) << line;
    ASSERT_EQ(line.back(), '}') << line;
    const std::size_t end = line.find('"', 9);
    if (line.find("\"status\":\"converted\"") != std::string::npos ||
        line.find("\"status\":\"skipped\"") != std::string::npos)
      ++done[line.substr(9, end - 9)];
  }
  EXPECT_EQ(done.size(), static_cast<std::size_t>(Files));
}

}  // namespace
}  // namespace clitest
