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
};

// A cancel step runs inside the progress report of its codec and unwinds to the
// codec's abandon point (it throws OperationAbandoned), or returns when that codec
// has nothing under way.
using CancelStep = void (*)();

void RegisterCancelStep(int operationCode, CancelStep step);
CancelStep FindCancelStep(int operationCode);

// Registers a codec's cancel step at start-up: one static object beside the codec.
struct CancelStepRegistration {
  CancelStepRegistration(int operationCode, CancelStep step) { RegisterCancelStep(operationCode, step); }
};

// Dispatches every message waiting for that window (WM_PAINT through UpdateWindow).
void PumpMessages(HWND window);
