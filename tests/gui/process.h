// Child processes for the GUI harness: start with an environment of their own, wait
// with a time-out, stop, and capture the output of short tools.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gui::process {

// Starts argv[0] (searched on PATH) with the current environment plus env; stdout and
// stderr go to outputPath (appended; /dev/null when empty). keepFd stays open in the
// child. Returns the pid, or -1.
int Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::string& outputPath = "", const std::string& workingDir = "", int keepFd = -1);
// The exit status (128 + signal when killed) once the child ends; nothing on time-out.
std::optional<int> Wait(int pid, int timeoutMs);
// Asks the child to end, then kills it if it does not; reaps it.
void Stop(int pid);
// Runs a short tool to its end and returns its standard output.
std::string Capture(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                    int* status = nullptr, int timeoutMs = 30000);

}  // namespace gui::process
