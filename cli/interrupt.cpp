// Ctrl-C and termination.
#include "cli/interrupt.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace cli {
namespace {

volatile std::sig_atomic_t Received = 0;

void Note(int signal) { Received = signal; }

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a waiting poll returns at once
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

int InterruptSignal() { return Received; }

void ExitIfInterrupted() {
  const int s = Received;
  if (!s) return;
  std::signal(s, SIG_DFL);
  std::raise(s);
}

}  // namespace cli
