/*
 * Starts child processes with posix_spawnp and collects their exit statuses. Spawn sends both
 * output streams to a file and returns at once, leaving the caller to reap the pid through Wait or
 * Stop. Capture reads a pipe until end of file or the deadline, then reaps the child itself. A pid
 * of -1 from a failed start can be passed on, since Wait and Stop ignore it.
 */
#include "gui/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace gui::process {

namespace {

std::vector<std::string> Environment(const std::map<std::string, std::string>& env) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    // Inherited entries that env overrides are dropped, so no key appears twice with two values.
    if (!env.count(key)) out.push_back(entry);
  }
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

// The pointers borrow the strings' buffers, so the vector must stay alive and unchanged while they
// are used.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

int Status(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// outFd receives stdout; stderr goes there too when errorsToo, else to /dev/null.
int SpawnWith(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, int outFd,
              bool errorsToo, const std::string& workingDir, int keepFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The duplicate does not inherit close-on-exec, so it survives into the program while the
  // original descriptor closes there.
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  if (errorsToo) {
    posix_spawn_file_actions_adddup2(&actions, outFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  (void)keepFd;  // inherited as it is (not close-on-exec)
  std::vector<std::string> args = argv;
  std::vector<std::string> envStrings = Environment(env);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(envStrings);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

int Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::string& outputPath, const std::string& workingDir, int keepFd) {
  const std::string path = outputPath.empty() ? "/dev/null" : outputPath;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  const int pid = SpawnWith(argv, env, fd, true, workingDir, keepFd);
  close(fd);
  return pid;
}

std::optional<int> Wait(int pid, int timeoutMs) {
  // To waitpid, -1 would mean any child, and 0 any in the caller's process group.
  if (pid <= 0) return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int raw = 0;
    const pid_t r = waitpid(pid, &raw, WNOHANG);
    if (r == pid) return Status(raw);
    if (r < 0) return std::nullopt;
    // Checked after waitpid, so even a time-out of 0 polls once.
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Stop(int pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Tests whether a status came back, not its value: exit status 0 counts as ended too.
  if (Wait(pid, 5000)) return;
  kill(pid, SIGKILL);
  Wait(pid, 5000);
}

std::string Capture(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, int* status,
                    int timeoutMs) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    if (status) *status = -1;
    return {};
  }
  const int pid = SpawnWith(argv, env, fds[1], false, "", -1);
  // The parent's copy of the write end must go, or read would never see end of file.
  close(fds[1]);
  std::string out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  // Only what is left of the deadline remains for the exit, but at least 1 ms.
  std::optional<int> st = Wait(
      pid,
      std::max(
          1,
          static_cast<int>(
              std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count())));
  // No status in time: the tool is ended here, and the caller gets -1 with whatever output was
  // read.
  if (!st) Stop(pid);
  if (status) *status = st.value_or(-1);
  return out;
}

}  // namespace gui::process
