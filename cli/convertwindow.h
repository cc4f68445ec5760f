// The program's main window as the converter uses it: constructed but never shown.
// Its progress goes to the converter's reporter, and its options are loaded without
// ever writing paxim.ini.
#pragma once
#include <string>

#include "app/imagewindow.h"
#include "cli/reporter.h"

namespace cli {

class TConvertWindow : public TImageWindow {
 public:
  // file: the name the progress is shown for (the file being read or written).
  TConvertWindow(Reporter& reporter, const std::string& file);

  void ShowProgress(int pass, int passes, int percent) override;

 private:
  Reporter& Reporter_;
  const std::string& File_;
};

// Constructs the window with its options loaded from paxim.ini, read-only.
TConvertWindow* MakeConvertWindow(Reporter& reporter, const std::string& file);

}  // namespace cli
