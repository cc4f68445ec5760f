// Long operations: the operation codes and the cancel step each one names.
#pragma once
#include "platform/win/types.h"

enum OperationCode : int {
  OpNone = 0,
  OpWriteJpeg = 1,
  OpWriteBmp = 2,
  OpWriteGif = 3,
  OpWriteTarga = 4,
  OpReadJpeg = 5,
  OpReadBmp = 6,
  OpReadGif = 7,
  OpReadTarga = 8,
  OpSlideshowPause = 9,
  OpWritePng = 10,
  OpReadPng = 11,
};

// A cancel step runs inside the progress report of its codec and unwinds to the
// codec's abandon point (it throws OperationAbandoned), or returns when that codec
// has nothing under way. The steps are listed beside the formats in the format table.
using CancelStep = void (*)();

// The cancel step that an operation code names in the format table; null for none.
CancelStep FindCancelStep(int operationCode);

// A codec's long operation for the time of its entry frame: sets the window's
// operation code and marks that code as under way; when the frame ends, the code is
// under way no more and the window's code goes back to what it was before, unless a
// cancel has cleared it. CancelRequested is left to SetOperation and CancelOperation.
class OperationGuard {
 public:
  explicit OperationGuard(int operationCode);
  ~OperationGuard();
  OperationGuard(const OperationGuard&) = delete;
  OperationGuard& operator=(const OperationGuard&) = delete;

 private:
  int Code_;
  int OuterUnderway_;
  int OuterOperation_;
};

// The cancel step of every codec: abandons the operation of that code when it is
// under way, else returns.
void AbandonIfUnderway(int operationCode);

// Dispatches every message waiting for that window (WM_PAINT through UpdateWindow).
void PumpMessages(HWND window);
