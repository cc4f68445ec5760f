// Running a hostile case in a child process with its memory and its time bounded,
// so that a regression fails (an allocation refused, the child stopped by its alarm)
// instead of swapping or hanging the test run. The bound on memory is RLIMIT_AS in a
// plain build; AddressSanitizer cannot run under it, so a sanitizer build bounds each
// allocation with the sanitizer's own limit instead (hostile_support.cpp).
#pragma once
#include <functional>
#include <string>

namespace hostile {

// Memory the child may take beyond what the test process has mapped already.
constexpr long long ChildMemoryBytes = 512LL << 20;
// Seconds before the child is stopped as hung.
constexpr unsigned ChildSeconds = 30;

// Runs body in a child; its text is empty when the case held, else what went wrong.
// The result: that text, or why the child did not finish ("hung", "killed by ...").
std::string InChild(const std::function<std::string()>& body);

}  // namespace hostile
