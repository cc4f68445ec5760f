#include "gui/configurelog.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "gui/process.h"

namespace gui {

namespace {

struct Configured {
  WindowId window;
  std::string size;
};

std::vector<Configured> ReadLog(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  // "ConfigureNotify event, ...\n    event 0x..., window 0x..., (x,y), width W, height H,"
  static const std::regex configure(R"re(ConfigureNotify event[^\n]*\n\s*event 0x[0-9a-fA-F]+, window (0x[0-9a-fA-F]+), \(-?\d+,-?\d+\), width (\d+), height (\d+))re");
  std::vector<Configured> out;
  for (auto it = std::sregex_iterator(all.begin(), all.end(), configure); it != std::sregex_iterator(); ++it) {
    out.push_back({std::stoul((*it)[1].str(), nullptr, 16), (*it)[2].str() + "x" + (*it)[3].str()});
  }
  return out;
}

}  // namespace

ConfigureLog::ConfigureLog(Harness& harness) : Path_(harness.TempDir() + "/configure.log") {
  std::ofstream(Path_, std::ios::trunc).flush();  // a log of this listener's own
  Pid_ = process::Spawn({"xev", "-root", "-event", "substructure", "-event", "property"},
                        {{"DISPLAY", harness.DisplayName()}}, Path_);
  if (Pid_ <= 0) return;
  // Listening once a property change on the root window shows in the log.
  const bool ready = WaitFor([&] {
    harness.RunTool({"xprop", "-root", "-f", "PAXIM_TEST_MARK", "8s", "-set", "PAXIM_TEST_MARK", "ready"});
    std::ifstream in(Path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("PropertyNotify") != std::string::npos;
  });
  if (!ready) {
    process::Stop(Pid_);
    Pid_ = -1;
  }
}

ConfigureLog::~ConfigureLog() {
  if (Pid_ > 0) process::Stop(Pid_);
}

std::vector<std::string> ConfigureLog::SizesOf(WindowId window) const {
  std::vector<std::string> sizes;
  for (const Configured& c : ReadLog(Path_)) {
    if (c.window == window && (sizes.empty() || sizes.back() != c.size)) sizes.push_back(c.size);
  }
  return sizes;
}

std::vector<WindowId> ConfigureLog::Windows() const {
  std::vector<WindowId> windows;
  for (const Configured& c : ReadLog(Path_)) {
    if (std::find(windows.begin(), windows.end(), c.window) == windows.end()) windows.push_back(c.window);
  }
  return windows;
}

}  // namespace gui
