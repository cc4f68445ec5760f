// Starting the PNG reader's and writer's threads. A start can fail when the system
// has no thread to spare (a process limit, or no memory for a stack): it throws
// std::system_error, and each caller goes on without that thread. Tests make starts
// fail on purpose to show that.
#pragma once
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

// For tests: the number of thread starts that succeed from now on, each later start
// failing as a system out of threads fails; negative (the default) for no limit.
void SetPngThreadStartsForTesting(int starts);
// False when the next start is to fail (and counts the start).
bool PngThreadMayStart();

template <typename F>
std::thread StartPngThread(F&& body) {
  if (!PngThreadMayStart()) throw std::system_error(EAGAIN, std::generic_category(), "thread start");
  return std::thread(std::forward<F>(body));
}
