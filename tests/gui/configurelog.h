// Every size the server gives the screen's top-level windows (window manager frames
// included) while a test runs, as xev reports them from the root window: shows sizes
// a window passed through, which a later look at it cannot.
#pragma once
#include <string>
#include <vector>

#include "gui/harness.h"

namespace gui {

class ConfigureLog {
 public:
  // Starts listening on the harness's server; ready once the constructor returns.
  explicit ConfigureLog(Harness& harness);
  ~ConfigureLog();
  ConfigureLog(const ConfigureLog&) = delete;
  ConfigureLog& operator=(const ConfigureLog&) = delete;

  bool Listening() const { return Pid_ > 0; }
  // Waits until the log holds every event the server sent before the call: a mark
  // set on the root window now comes after them in the log. False on time-out.
  bool Sync();
  // The sizes (width x height) one window was given so far, in order, repeats left out.
  std::vector<std::string> SizesOf(WindowId window) const;
  // Every window that was given a size so far.
  std::vector<WindowId> Windows() const;

 private:
  Harness* Harness_;
  std::string Path_;
  int Pid_ = -1;
};

}  // namespace gui
