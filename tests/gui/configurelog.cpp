#include "gui/configurelog.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "gui/process.h"

namespace gui {

namespace {

// The property whose changes mark places in the log.
constexpr const char* kMark = "PAXIM_TEST_MARK";

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How many changes of the mark the log shows ("atom 0x..., (PAXIM_TEST_MARK)").
std::size_t MarksIn(const std::string& text) {
  const std::string needle = std::string("(") + kMark + ")";
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

void SetMark(Harness& harness) { harness.RunTool({"xprop", "-root", "-f", kMark, "8s", "-set", kMark, "mark"}); }

struct Configured {
  WindowId window;
  std::string size;
};

std::vector<Configured> ReadLog(const std::string& path) {
  const std::string all = ReadText(path);
  // "ConfigureNotify event, ...\n    event 0x..., window 0x..., (x,y), width W, height H,"
  static const std::regex configure(
      R"re(ConfigureNotify event[^\n]*\n\s*event 0x[0-9a-fA-F]+, window (0x[0-9a-fA-F]+), \(-?\d+,-?\d+\), width (\d+), height (\d+))re");
  std::vector<Configured> out;
  for (auto it = std::sregex_iterator(all.begin(), all.end(), configure); it != std::sregex_iterator(); ++it) {
    out.push_back({std::stoul((*it)[1].str(), nullptr, 16), (*it)[2].str() + "x" + (*it)[3].str()});
  }
  return out;
}

}  // namespace

ConfigureLog::ConfigureLog(Harness& harness) : Harness_(&harness), Path_(harness.TempDir() + "/configure.log") {
  std::ofstream(Path_, std::ios::trunc).flush();  // a log of this listener's own
  Pid_ = process::Spawn({"xev", "-root", "-event", "substructure", "-event", "property"},
                        {{"DISPLAY", harness.DisplayName()}}, Path_);
  if (Pid_ <= 0) return;
  // Listening once a property change on the root window shows in the log.
  const bool ready = WaitFor([&] {
    SetMark(harness);
    return MarksIn(ReadText(Path_)) > 0;
  });
  if (!ready) {
    process::Stop(Pid_);
    Pid_ = -1;
  }
}

bool ConfigureLog::Sync() {
  if (Pid_ <= 0) return false;
  const std::size_t before = MarksIn(ReadText(Path_));
  SetMark(*Harness_);
  return WaitFor([&] { return MarksIn(ReadText(Path_)) > before; });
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
