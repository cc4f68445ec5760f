// The codecs' view of the main window.
#include "app/codechost.h"

#include "app/imagewindow.h"

// Forwards codec calls to whatever window MainWindow points to at that moment; the record and
// options are two views of that one window, not copies.
ImageRecord& MainImage() { return *MainWindow; }

const ProgramOptions& MainOptions() { return *MainWindow; }

HWND MainHwnd() { return MainWindow ? MainWindow->HWindow : nullptr; }

void ReportProgress(int pass, int passes, int percent) {
  if (MainWindow) MainWindow->ShowProgress(pass, passes, percent);
}

void ReportOutOfMemory() {
  if (MainWindow) MainWindow->ReportNoMemory();
}

CodecReport& MainReport() { return MainWindow->Report(); }
