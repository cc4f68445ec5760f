// The program's main window as the converter uses it.
#include "cli/convertwindow.h"

#include "app/settings.h"
#include "cli/interrupt.h"

namespace cli {

TConvertWindow::TConvertWindow(Reporter& reporter, const std::string& file)
    : TImageWindow(nullptr, AppName), Reporter_(reporter), File_(file) {
  // A script may pipe a picture in through a FIFO; Ctrl-C ends a wait for it.
  File.RegularFilesOnly = false;
  KeepHistory = false;
}

void TConvertWindow::ShowProgress(int pass, int passes, int percent) {
  TImageWindow::ShowProgress(pass, passes, percent);
  // An interrupted run cancels the codec as the cancel command does: it unwinds to
  // the codec's abandon point, which removes a half-written file.
  if (InterruptSignal()) CancelOperation();
  Reporter_.Progress(File_, pass, passes, percent);
}

TConvertWindow* MakeConvertWindow(Reporter& reporter, const std::string& file) {
  // The converter reads paxim.ini as the program does and never writes it.
  SettingsReadOnly = true;
  return new TConvertWindow(reporter, file);
}

}  // namespace cli
