// A batch of conversions in worker processes.
#include "cli/batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>

#include "app/messages.h"
#include "cli/interrupt.h"
#include "cli/reporter.h"
#include "cli/usage.h"
#include "platform/win/safesave.h"

namespace cli {
namespace {

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::size_t job = 0;
  RecordReader reader;
  std::set<std::string> temporaries;  // made by its save and not yet renamed or removed
  bool saidSomething = false;
  std::chrono::steady_clock::time_point started;
  std::string messages;  // its lines without the program's and the file's names, for the report
};

// What happened to each file of the batch.
enum class JobState { Waiting, Converted, Failed, Undone };

// The worker's pipe, for the temporary-file observer (one per worker process).
PipeReporter* WorkerPipe = nullptr;

void TellParent(const std::string& path, bool created) {
  if (WorkerPipe) WorkerPipe->Temporary(path, created);
}

// Descriptors this process has open.
long OpenDescriptors() {
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return 3;
  long n = 0;
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') ++n;
  ::closedir(d);
  return n - 1;  // the listing's own
}

// Every running worker holds one end of its pipe here (two while it starts): no more
// run at once than the open-file limit leaves room for, with a few to spare.
int WithinFileLimit(int wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  const long room = static_cast<long>(limit.rlim_cur) - OpenDescriptors() - 8;
  return static_cast<int>(std::clamp<long>(room, 1, wanted));
}

class Runner {
 public:
  Runner(const std::vector<Conversion>& jobs, int parallel, const RunSettings& settings, bool drawProgress,
         JsonReport* report)
      : Jobs_(jobs),
        Report_(report),
        Parallel_(WithinFileLimit(parallel)),
        Settings_(settings),
        DrawProgress_(drawProgress),
        Out_(drawProgress),
        States_(jobs.size(), JobState::Waiting) {}

  int Run() {
    while (Next_ < Jobs_.size() || !Running_.empty()) {
      while (!InterruptSignal() && Running_.size() < static_cast<std::size_t>(Parallel_) && Next_ < Jobs_.size())
        if (!Start(Next_)) break;
      if (Running_.empty()) {
        if (Next_ < Jobs_.size() && !InterruptSignal()) continue;  // the next one failed to start and is counted
        break;
      }
      if (InterruptSignal()) ForwardInterrupt();
      Wait();
    }
    ReportUndone();
    Out_.Finish();
    return Failed_;
  }

  // Files left undone by an interrupt: none when every file was converted or failed
  // on its own.
  std::size_t Undone() const {
    return static_cast<std::size_t>(std::count(States_.begin(), States_.end(), JobState::Undone));
  }

 private:
  void Line(std::size_t job, const std::string& message) {
    Out_.Line(std::string(ProgramName) + ": " + ShownName(Jobs_[job].input.shown) + ": " + message);
  }

  [[noreturn]] void WorkerMain(std::size_t job, int fd) {
    int status = 1;
    PipeReporter reporter(fd, DrawProgress_);
    WorkerPipe = &reporter;
    SetTemporaryFileObserver(TellParent);
    try {
      Session session(Settings_, reporter);
      status = session.Convert(Jobs_[job]) ? 0 : 1;
    } catch (const std::exception& e) {
      reporter.Line(std::string(ProgramName) + ": " + ShownName(Jobs_[job].input.shown) + ": " + e.what());
    }
    // A file whose save completed is converted, whatever arrived since.
    if (status != 0) ExitIfInterrupted();
    ::_exit(status);
  }

  // A failure to start with others running (no descriptor or process to spare just
  // now) waits for one of them to end; with none running the file fails.
  bool Start(std::size_t job) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return NotStarted(job, errno);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      const int error = errno;
      ::close(fds[0]);
      ::close(fds[1]);
      return NotStarted(job, error);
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
    w.started = std::chrono::steady_clock::now();
    Running_.push_back(std::move(w));
    ++Next_;
    return true;
  }

  bool NotStarted(std::size_t job, int error) {
    if (!Running_.empty() && (error == EMFILE || error == ENFILE || error == EAGAIN)) {
      Parallel_ = static_cast<int>(Running_.size());
      return false;
    }
    Line(job, std::string("cannot start a process: ") + std::strerror(error));
    AddToReport(job, ReportFailed, std::string("cannot start a process: ") + std::strerror(error), 0);
    States_[job] = JobState::Failed;
    ++Failed_;
    ++Next_;
    return false;
  }

  // After an interrupt: every file not converted and not failed on its own is named.
  void ReportUndone() {
    if (!InterruptSignal()) return;
    for (std::size_t job = 0; job < Jobs_.size(); ++job) {
      if (States_[job] == JobState::Waiting) {
        States_[job] = JobState::Undone;
        Line(job, "not converted (interrupted)");
        AddToReport(job, ReportInterrupted, "not converted (interrupted)", 0);
      }
    }
    const std::size_t undone = Undone();
    if (undone)
      Out_.Line(std::string(ProgramName) + ": interrupted: " + std::to_string(undone) + " of " +
                std::to_string(Jobs_.size()) + (Jobs_.size() == 1 ? " file" : " files") + " not converted");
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
        w.saidSomething = true;
        Out_.Line(r.line);
        const std::string prefix = std::string(ProgramName) + ": " + ShownName(Jobs_[w.job].input.shown) + ": ";
        if (!w.messages.empty()) w.messages += "; ";
        w.messages += r.line.compare(0, prefix.size(), prefix) == 0 ? r.line.substr(prefix.size()) : r.line;
      } else if (r.kind == RecordKind::Temporary) {
        w.temporaries.insert(r.line);
      } else if (r.kind == RecordKind::TemporaryGone) {
        w.temporaries.erase(r.line);
      } else {
        const std::string prefix = "[" + std::to_string(Finished_ + 1) + "/" + std::to_string(Jobs_.size()) + "] ";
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
    // A worker killed (out of memory, say) leaves its temporary file: removed here.
    for (const std::string& t : w.temporaries) ::unlink(t.c_str());
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - w.started).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      States_[w.job] = JobState::Converted;
      AddToReport(w.job, ReportConverted, w.messages, ms);
      return;
    }
    ++Failed_;
    if (WIFSIGNALED(status) && InterruptSignal()) {
      States_[w.job] = JobState::Undone;
      if (!w.saidSomething) Line(w.job, "not converted (interrupted)");
      AddToReport(w.job, ReportInterrupted, w.saidSomething ? w.messages : "not converted (interrupted)", ms);
      return;
    }
    States_[w.job] = JobState::Failed;
    if (WIFSIGNALED(status)) {
      const std::string stopped = std::string("the conversion stopped: ") + strsignal(WTERMSIG(status));
      Line(w.job, stopped);
      w.messages += (w.messages.empty() ? "" : "; ") + stopped;
    }
    AddToReport(w.job, ReportFailed, w.messages, ms);
  }

  void AddToReport(std::size_t job, const char* status, const std::string& message, long long ms) {
    if (Report_) Report_->Add(Jobs_[job].input.shown, Jobs_[job].output.shown, status, message, ms);
  }

  const std::vector<Conversion>& Jobs_;
  JsonReport* Report_;
  int Parallel_;
  const RunSettings& Settings_;
  const bool DrawProgress_;
  StderrReporter Out_;
  std::vector<Worker> Running_;
  std::size_t Next_ = 0;
  std::size_t Finished_ = 0;
  int Failed_ = 0;
  bool Forwarded_ = false;
  std::vector<JobState> States_;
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

int RunBatch(const std::vector<Conversion>& jobs, int parallel, const RunSettings& settings, bool drawProgress,
             std::size_t* undone, JsonReport* report) {
  Runner runner(jobs, parallel < 1 ? 1 : parallel, settings, drawProgress, report);
  const int failed = runner.Run();
  if (undone) *undone = runner.Undone();
  return failed;
}

}  // namespace cli
