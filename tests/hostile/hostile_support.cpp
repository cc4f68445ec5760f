/*
 * Forks a child to run a test body under memory and time limits and turns the way it ends into a
 * string. The child sends its failure text through a pipe and exits without returning to the
 * caller. The parent reads the pipe to its end, then reaps the child and lets a death by signal
 * override the text.
 */
#include "tests/hostile/hostile_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAXIM_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PAXIM_TEST_ASAN 1
#endif

#ifdef PAXIM_TEST_ASAN
// An allocation above the bound fails (the program then says "Not enough memory",
// which the cases refuse) instead of taking gigabytes.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=512"; }
#endif

namespace hostile {
namespace {

void BoundMemory() {
#ifndef PAXIM_TEST_ASAN
  long long pages = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages;
  const long long mapped = pages * ::sysconf(_SC_PAGESIZE);
  const rlim_t bound = static_cast<rlim_t>(mapped + ChildMemoryBytes);
  rlimit limit{bound, bound};
  ::setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace

std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  // Buffered stdio output would otherwise be copied into the child and could appear twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(fds[0]);
    BoundMemory();
    ::alarm(ChildSeconds);
    const std::string failure = body();
    if (!failure.empty() && ::write(fds[1], failure.data(), failure.size()) < 0) _exit(2);
    _exit(failure.empty() ? 0 : 1);
  }
  ::close(fds[1]);
  // With the parent's write end closed, read returns 0 once the child is gone.
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status))
    return WTERMSIG(status) == SIGALRM ? "hung" : std::string("killed by ") + strsignal(WTERMSIG(status));
  // For instance exit code 2, when the pipe write failed.
  if (WEXITSTATUS(status) != 0 && text.empty()) return "failed";
  return text;
}

}  // namespace hostile
