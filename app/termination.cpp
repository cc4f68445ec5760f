// SIGTERM and SIGHUP in the desktop program.
#include "app/termination.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t Received = 0;
volatile std::sig_atomic_t Working = 0;

// The signal is noted before Working is tested, so one that arrives during a codec's work is kept
// for EndIfTerminated.
void OnSignal(int signal) {
  Received = signal;
  if (Working) return;
  // Nothing half-written: the signal's own action, once this handler returns.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void InstallTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Each signal is blocked while the other's handler runs, so OnSignal is not interrupted by
  // itself.
  for (int s : {SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

int TerminationSignal() { return Received; }

void EndIfTerminated() {
  const int s = Received;
  if (!s) return;
  std::signal(s, SIG_DFL);
  std::raise(s);
}

CodecAtWork::CodecAtWork() : Outer_(Working != 0) { Working = 1; }

// Puts back what the constructor found, so an inner object ending leaves Working set for the outer
// one.
CodecAtWork::~CodecAtWork() { Working = Outer_ ? 1 : 0; }
