// Long operations: the operation code, progress with its message pump, and cancelling.
#include "app/longops.h"

#include "app/abandon.h"
#include "app/imagewindow.h"
#include "app/messages.h"

namespace {

// The code of the codec operation whose guard is innermost; 0 when none runs.
int Underway = OpNone;

}  // namespace

OperationGuard::OperationGuard(int operationCode)
    : Code_(operationCode), OuterUnderway_(Underway), OuterOperation_(MainWindow ? MainWindow->Operation : 0) {
  Underway = operationCode;
  if (MainWindow) MainWindow->Operation = static_cast<std::int16_t>(operationCode);
}

OperationGuard::~OperationGuard() {
  Underway = OuterUnderway_;
  if (MainWindow && MainWindow->Operation == Code_) MainWindow->Operation = static_cast<std::int16_t>(OuterOperation_);
}

void AbandonIfUnderway(int operationCode) {
  if (operationCode != OpNone && Underway == operationCode) AbandonOperation();
}

void PumpMessages(HWND window) {
  MSG msg;
  while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    if (msg.message == WM_PAINT)
      UpdateWindow(window);
    else
      DispatchMessage(&msg);
  }
}

void TImageWindow::SetOperation(int code) {
  Operation = static_cast<std::int16_t>(code);
  CancelRequested = 0;
}

void TImageWindow::ShowProgress(int pass, int passes, int percent) {
  SetCaption(FormatText("%s - %s: %d/%d %3d%%", GetAppName(), FileTitle.c_str(), pass + 1, passes, percent).c_str());
  if (HWindow) PumpMessages(HWindow);
}

void TImageWindow::CancelOperation() {
  if (BatchRunning) StopRequested = 1;
  CancelRequested = 1;
  int code = Operation;
  Operation = 0;
  switch (code) {
    case OpSlideshowPause:
      StopRequested = 1;
      break;
    case OpNone:
    case OpWriteBmp:
      break;
    default:
      if (CancelStep step = FindCancelStep(code)) step();
      break;
  }
}

void TImageWindow::CMCancel(RTMessage) {
  // A click that arrives after the operation has ended asks nothing.
  if (Operation == 0) return;
  if (ConfirmBox(HWindow, "Are you sure you want to cancel ?")) CancelOperation();
}
