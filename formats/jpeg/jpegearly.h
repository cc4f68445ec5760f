// The early read of a JPEG file named on the command line. The desktop program
// starts decoding it on a thread of its own as soon as the command line is known, so
// that the decoding runs while the toolkit starts and the window is made. ReadJPEG
// takes the read when the file command reaches it and finishes it on the GUI thread,
// with the usual progress report and cancel. A read that failed or met a warning, or
// was made with other reading options than the window's, is dropped, and the file is
// read again the usual way, which shows the messages.
#pragma once
#include <optional>
#include <string>

#include "formats/codec.h"

// Starts the early read of path with those options, when it can start: the file
// opens and its header reads without a fault. With regularOnly (the desktop program)
// a FIFO or a device is not opened at all, so the start never waits. The thread touches only the file, the
// library and a pixel block of its own. A read that was never taken is stopped and
// released when this object ends.
class EarlyJpegRead {
 public:
  EarlyJpegRead(const std::string& path, const ReadOptions& options, bool regularOnly = true);
  ~EarlyJpegRead();
  EarlyJpegRead(const EarlyJpegRead&) = delete;
  EarlyJpegRead& operator=(const EarlyJpegRead&) = delete;
};

// The first step of ReadJPEG: takes the early read (there is at most one, taken
// once). For this path and equal reading options it is the read: the file is
// recognized, the worker's progress goes to the report until it ends, and the
// result is Done with its picture, Cancelled (a cancel unwound out of the report;
// the worker is stopped and its block freed) or Failed (out of memory). Otherwise
// nothing (no early read, another file or other options, or it did not succeed) and
// the caller reads the file itself.
std::optional<ReadResult> TakeEarlyJpegRead(const std::string& path, const ReadOptions& options, CodecReport& report);
