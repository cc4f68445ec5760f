// What a reader or writer may use of the program: the main window's image record
// and options, the owner of its message boxes, its progress report and its
// out-of-memory message; and, through the headers below, the message boxes, the
// abandon point, the long-operation guard and the record's operations. Codecs
// include this header, not the main window's declaration.
#pragma once
#include <cstdint>

#include "app/abandon.h"
#include "app/longops.h"
#include "app/messages.h"
#include "app/options.h"
#include "image/imagerecord.h"

// The main window's record and options (there must be a main window).
ImageRecord& MainImage();
const ProgramOptions& MainOptions();
// The owner of a codec's message boxes; null without a main window.
HWND MainHwnd();
// The progress report of the main window (caption and message pump), and its
// out-of-memory message; neither does anything without a main window.
void ReportProgress(int pass, int passes, int percent);
void ReportOutOfMemory();

// Reports a pass's progress by rows, only when the whole-number percentage changes.
class ProgressState {
 public:
  void SetPass(int pass, int passes) {
    Pass_ = pass;
    Passes_ = passes;
    Last_ = -1;
  }
  void Row(std::int64_t row, std::int64_t rows) {
    const int percent = static_cast<int>(row * 100 / rows);
    if (percent != Last_) {
      Last_ = percent;
      ReportProgress(Pass_, Passes_, percent);
    }
  }

 private:
  int Pass_ = 0;
  int Passes_ = 1;
  int Last_ = -1;
};
