// A batch of conversions in worker processes.
#include "cli/batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "cli/interrupt.h"
#include "cli/reporter.h"
#include "cli/usage.h"

namespace cli {
namespace {

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::size_t job = 0;
  RecordReader reader;
};

class Runner {
 public:
  Runner(const std::vector<Conversion>& jobs, int parallel, const RunSettings& settings, bool drawProgress)
      : Jobs_(jobs), Parallel_(parallel), Settings_(settings), DrawProgress_(drawProgress), Out_(drawProgress) {}

  int Run() {
    while (Next_ < Jobs_.size() || !Running_.empty()) {
      while (!InterruptSignal() && Running_.size() < static_cast<std::size_t>(Parallel_) && Next_ < Jobs_.size())
        Start(Next_++);
      if (Running_.empty()) break;
      if (InterruptSignal()) ForwardInterrupt();
      Wait();
    }
    Out_.Finish();
    return Failed_;
  }

 private:
  void Line(std::size_t job, const std::string& message) {
    Out_.Line(std::string(ProgramName) + ": " + Jobs_[job].input.shown + ": " + message);
  }

  [[noreturn]] void WorkerMain(std::size_t job, int fd) {
    int status = 1;
    PipeReporter reporter(fd, DrawProgress_);
    try {
      Session session(Settings_, reporter);
      status = session.Convert(Jobs_[job]) ? 0 : 1;
    } catch (const std::exception& e) {
      reporter.Line(std::string(ProgramName) + ": " + Jobs_[job].input.shown + ": " + e.what());
    }
    ExitIfInterrupted();
    ::_exit(status);
  }

  void Start(std::size_t job) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      Line(job, std::string("cannot start a process: ") + std::strerror(errno));
      ++Failed_;
      return;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      Line(job, std::string("cannot start a process: ") + std::strerror(errno));
      ::close(fds[0]);
      ::close(fds[1]);
      ++Failed_;
      return;
    }
    if (pid == 0) {
      ::close(fds[0]);
      for (const Worker& w : Running_) ::close(w.fd);
      WorkerMain(job, fds[1]);
    }
    ::close(fds[1]);
    Worker w;
    w.pid = pid;
    w.fd = fds[0];
    w.job = job;
    Running_.push_back(std::move(w));
  }

  // The workers have had the terminal's signal too; one sent to this process alone
  // is passed on, so that they cancel and clean up as well.
  void ForwardInterrupt() {
    if (Forwarded_) return;
    Forwarded_ = true;
    for (const Worker& w : Running_) ::kill(w.pid, InterruptSignal());
  }

  void Wait() {
    std::vector<pollfd> polls;
    for (const Worker& w : Running_) polls.push_back(pollfd{w.fd, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), -1) < 0) return;  // a signal: look again
    for (std::size_t i = polls.size(); i-- > 0;) {
      if (!polls[i].revents) continue;
      Worker& w = Running_[i];
      char buffer[4096];
      const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
      if (n > 0) {
        w.reader.Add(buffer, static_cast<std::size_t>(n));
        Deliver(w);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        End(i);
      }
    }
  }

  void Deliver(Worker& w) {
    Record r;
    while (w.reader.Next(r)) {
      if (r.kind == RecordKind::Line) {
        Out_.Line(r.line);
      } else {
        const std::string prefix =
            "[" + std::to_string(Finished_ + 1) + "/" + std::to_string(Jobs_.size()) + "] ";
        Out_.Progress(prefix + r.line, r.pass, r.passes, r.percent);
      }
    }
  }

  void End(std::size_t index) {
    Worker w = std::move(Running_[index]);
    Running_.erase(Running_.begin() + static_cast<std::ptrdiff_t>(index));
    ::close(w.fd);
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ++Finished_;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    ++Failed_;
    if (WIFSIGNALED(status) && !InterruptSignal())
      Line(w.job, std::string("the conversion stopped: ") + strsignal(WTERMSIG(status)));
  }

  const std::vector<Conversion>& Jobs_;
  const int Parallel_;
  const RunSettings& Settings_;
  const bool DrawProgress_;
  StderrReporter Out_;
  std::vector<Worker> Running_;
  std::size_t Next_ = 0;
  std::size_t Finished_ = 0;
  int Failed_ = 0;
  bool Forwarded_ = false;
};

}  // namespace

int ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

int RunBatch(const std::vector<Conversion>& jobs, int parallel, const RunSettings& settings, bool drawProgress) {
  return Runner(jobs, parallel < 1 ? 1 : parallel, settings, drawProgress).Run();
}

}  // namespace cli
