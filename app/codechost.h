// What a reader or writer may use of the program: the main window's image record
// and options, the owner of its message boxes, its progress report and its
// out-of-memory message; and, through the headers below, the message boxes, the
// abandon point, the long-operation guard and the record's operations. Codecs
// include this header, not the main window's declaration.
#pragma once
#include <cstdint>

#include "formats/codec.h"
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
// The main window's codec report (there must be a main window).
CodecReport& MainReport();


