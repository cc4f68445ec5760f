// Running paxim-convert, and the fixture of its tests.
#include "cli_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/imagewindow.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

// Starts the converter as a child process, gathers its output and exit status, and gives tests
// pictures to feed it and reference files to compare with. RunConvert forks; the child sets up its
// streams, then ExecConverter prepares folder, environment, memory bound and standard input before
// execv, while the parent drains the descriptors in Collect and reaps the child. The ConvertTest
// methods work in this process on the shared Window(): placing or loading puts an image there, and
// SaveAs writes whatever it holds at that moment, so the order of these calls matters.
constexpr int TimeoutMs = 60000;

// Changes to the folder one segment at a time, so that a folder whose path is too
// long to be named whole can be reached.
bool ChangeDirectory(const std::string& dir) {
  if (dir.empty()) return true;
  if (dir[0] == '/' && chdir("/") != 0) return false;
  std::size_t start = 0;
  while (start < dir.size()) {
    std::size_t end = dir.find('/', start);
    if (end == std::string::npos) end = dir.size();
    // Empty segments are passed over, so "/a//b" goes to "/", "a" and then "b".
    if (end > start && chdir(dir.substr(start, end - start).c_str()) != 0) return false;
    start = end + 1;
  }
  return true;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAXIM_CLI_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PAXIM_CLI_TEST_ASAN 1
#endif

void BoundMemory(long long bytes) {
  if (bytes <= 0) return;
#ifdef PAXIM_CLI_TEST_ASAN
  const std::string options = "allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(bytes >> 20);
  const char* given = getenv("ASAN_OPTIONS");
  // The bound goes after options already in the environment, so it wins over the same flags given
  // there.
  setenv("ASAN_OPTIONS", (given && *given ? std::string(given) + ":" + options : options).c_str(), 1);
#else
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
#endif
}

// Runs in the forked child, so failures leave through _exit, which neither runs the parent's exit
// handlers nor flushes its copied buffers. The status tells the step: 125 the memory limit, 126
// the folder or a stream, 127 execv itself.
[[noreturn]] void ExecConverter(const std::vector<std::string>& args, const RunOptions& options) {
  if (!ChangeDirectory(options.workingDir)) _exit(126);
  for (const auto& [name, value] : options.env) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  // Comes after the environment loop, so an ASAN_OPTIONS value set there is extended and not
  // replaced.
  BoundMemory(options.memoryBytes);
  if (!options.standardInput.empty()) {
    // The folder has already changed, so a relative path is looked up in workingDir.
    const int fd = open(options.standardInput.c_str(), O_RDONLY);
    if (fd < 0 || dup2(fd, 0) < 0) _exit(126);
    close(fd);
  }
  std::vector<char*> argv;
  std::string program = PAXIM_CONVERT_PATH;
  argv.push_back(program.data());
  // execv takes pointers to writable characters. The copies are complete before their addresses
  // are taken and must not change until the call.
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Reads the descriptors until each has ended (EOF, or EIO on a terminal whose other
// side has closed); false on the time-out.
bool Collect(std::vector<std::pair<int, std::string*>> sources) {
  // One deadline covers the whole run: each round polls only for the time left, so a converter
  // that keeps writing cannot extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!sources.empty()) {
    std::vector<pollfd> polls;
    for (auto& s : sources) polls.push_back(pollfd{s.first, POLLIN, 0});
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) return false;
    if (poll(polls.data(), polls.size(), left) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // polls[i] belongs to sources[i]. Going from the end keeps that true, since an erase shifts
    // only entries already handled.
    for (std::size_t i = polls.size(); i-- > 0;) {
      // A hang-up or error also sets revents, without POLLIN; the read below then finds the end.
      if (!polls[i].revents) continue;
      char buffer[4096];
      const ssize_t n = read(sources[i].first, buffer, sizeof buffer);
      if (n > 0) {
        sources[i].second->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(sources[i].first);
        sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  return true;
}

}  // namespace

RunResult RunConvert(const std::vector<std::string>& args, const RunOptions& options) {
  RunResult result;
  // err stays at -1 in terminal mode, so the close in the parent can tell that there is no such
  // pipe.
  int out[2], err[2] = {-1, -1};
  int master = -1;
  std::string slaveName;
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  if (options.terminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
    slaveName = ptsname(master);
  } else if (pipe2(err, O_CLOEXEC) != 0) {
    return result;
  }
  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    if (options.terminal) {
      // A new session has no controlling terminal, so the child is detached from the one the tests
      // run on before it opens its own.
      setsid();
      const int slave = open(slaveName.c_str(), O_RDWR);
      if (slave < 0) _exit(126);
      dup2(slave, STDERR_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
    } else {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
    }
    ExecConverter(args, options);
  }
  // The parent must give up its write ends: while one is open, the pipe never reaches its end and
  // Collect would wait for the time-out.
  close(out[1]);
  if (err[1] >= 0) close(err[1]);
  const bool done = Collect({{out[0], &result.out}, {options.terminal ? master : err[0], &result.err}});
  // Without the kill, waitpid would block for as long as the converter hangs.
  if (!done) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // After a time-out or death by a signal, status keeps its initial -1.
  if (done && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// An empty line in the middle is kept and a last line without an end counts: "a\n\nb" gives "a",
// "" and "b". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string ExtensionOfFormat(int code) {
  const FileFormatEntry* f = FindFileFormat(code);
  if (!f) return std::string();
  std::string pattern = f->savePattern;  // "*.bmp;*.dib"
  const std::size_t dot = pattern.find('.');
  const std::size_t end = pattern.find(';');
  // For "*.bmp;*.dib" dot is 1 and end is 5, so 5 - 1 - 1 = 3 characters are taken from position
  // 2.
  return pattern.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
}

std::vector<std::string> OptionsForFormat(int code) {
  // A BMP extension gives the Windows form; the OS/2 form is asked for.
  if (FormatFromExtension(ExtensionOfFormat(code)) != code && code == FormatOs2Bmp) return {"--os2"};
  return {};
}

void ConvertTest::PlacePicture(LONG width, LONG height) {
  std::vector<BYTE> pixels;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      // Squares of 8 x 8 pixels alternate between red 220 and a gradient. At 40 x 24, pixel (0,0)
      // has red 220 and (8,0) has 8 * 127 / 64 = 15.
      const bool edge = (x / 8 + y / 8) % 2 == 0;
      pixels.push_back(static_cast<BYTE>(x * 255 / width));                                // blue
      pixels.push_back(static_cast<BYTE>(y * 255 / height));                               // green
      pixels.push_back(static_cast<BYTE>(edge ? 220 : (x + y) * 127 / (width + height)));  // red
    }
  PlaceImage(width, height, 24, pixels);
}

void ConvertTest::PlacePalettePicture(LONG width, LONG height, int colors) {
  std::vector<BYTE> pixels;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) pixels.push_back(static_cast<BYTE>((x / 3 + y * 5) % colors));
  std::vector<RGBQUAD> table;
  // The casts wrap: entry 7 has blue 259 - 256 = 3.
  for (int i = 0; i < colors; ++i)
    table.push_back(RGBQUAD{static_cast<BYTE>(i * 37), static_cast<BYTE>(255 - i * 11), static_cast<BYTE>(i * 5), 0});
  PlaceImage(width, height, 8, pixels, table);
}

bool ConvertTest::SaveAs(const std::string& path, int code) {
  const FileFormatEntry* f = FindFileFormat(code);
  if (!f || !f->writer) return false;
  // The window carries the writer's operation only during the write; it goes back to 0 whether or
  // not the write succeeds.
  Window().SetOperation(f->writeOperation);
  const int ok = RunWriter(Window(), f->code, path);
  Window().SetOperation(0);
  return ok != 0;
}

bool ConvertTest::Load(const std::string& path) { return Window().OpenNamedFile(path.c_str()) != 0; }

bool ConvertTest::Reference(const std::string& input, const std::string& output, int code) {
  return Load(input) && SaveAs(output, code);
}

// Replaces the image on display, so a test that still needs the earlier one must save it first.
bool ConvertTest::MakePicture(const std::string& path, int code, LONG width, LONG height) {
  PlacePicture(width, height);
  return SaveAs(path, code);
}

}  // namespace clitest
