// Long operations: running a codec for the window, its report, progress with the
// message pump, and cancelling.
#include "app/longops.h"

#include <cstring>
#include <new>

#include "app/imagewindow.h"
#include "app/messages.h"

namespace {

constexpr const char* NotRecognized = "File type not recognized";

// The code of the legacy codec operation whose guard is innermost; 0 when none runs.
int Underway = OpNone;

int RunLegacy(TImageWindow& w, int (*codec)(const char*), int operation, const std::string& path) {
  w.SetOperation(operation);
  try {
    return codec(path.c_str());
  } catch (const OperationAbandoned&) {
  } catch (const std::bad_alloc&) {
    w.ReportNoMemory();
  }
  return 0;
}

}  // namespace

void WindowReport::Recognized() { Window_.DiscardImage(); }

void WindowReport::Message(MessageKind kind, const std::string& text) {
  if (kind == MessageKind::Error)
    ErrorBox(Window_.HWindow, "%s", text.c_str());
  else
    WarningBox(Window_.HWindow, "%s", text.c_str());
}

bool WindowReport::Ask(const std::string& text) { return ConfirmBox(Window_.HWindow, "%s", text.c_str()) != 0; }

void WindowReport::Progress(int pass, int passes, int percent) {
  Window_.ShowProgress(pass, passes, percent);
  Window_.Operation.CheckCancel();
}

void WindowReport::OutOfMemory() { Window_.ReportNoMemory(); }

ReadOptions ReadOptionsOf(const ProgramOptions& w) {
  ReadOptions o;
  o.Read8Bit = w.Read8Bit != 0;
  o.Quant2Pass = w.Quant2Pass != 0;
  o.NColorsQuant = w.NColorsQuant;
  o.FloydStDithering = w.FloydStDithering != 0;
  o.GrayScaleLoad = w.GrayScaleLoad != 0;
  return o;
}

WriteOptions WriteOptionsOf(const ProgramOptions& w) {
  WriteOptions o;
  o.JpegQuality = w.JpegQuality;
  o.SmoothFactor = w.SmoothFactor;
  o.SamplingFactors = w.SamplingFactors;
  o.OptimizeEntropy = w.OptimizeEntropy != 0;
  o.GrayScaleSave = w.GrayScaleSave != 0;
  o.Write14Bmps = w.Write14Bmps != 0;
  o.PngLevel = w.PngLevel;
  return o;
}

int RunReader(TImageWindow& w, int code, const std::string& path) {
  const FileFormatEntry* f = FindFileFormat(code);
  if (f && f->legacyReader) return RunLegacy(w, f->legacyReader, f->readOperation, path);
  if (!f || !f->reader) {
    ErrorBox(w.HWindow, "%s", NotRecognized);
    return 0;
  }
  CodecReport& report = w.Report();
  w.Operation.Set(f->readOperation, true);
  ReadResult result;
  try {
    result = f->reader(ImageSource::File(path), ReadOptionsOf(w), report);
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    result.Status = CodecStatus::Failed;
  }
  if (result.Status != CodecStatus::Done) return 0;
  InstallImage(w, std::move(result.Image));
  return 1;
}

int RunWriter(TImageWindow& w, int code, const std::string& path) {
  const FileFormatEntry* f = FindFileFormat(code);
  if (f && f->legacyWriter) return RunLegacy(w, f->legacyWriter, f->writeOperation, path);
  if (!f || !f->writer) {
    ErrorBox(w.HWindow, "%s", NotRecognized);
    return 0;
  }
  CodecReport& report = w.Report();
  w.Operation.Set(f->writeOperation, f->writeCancellable);
  WriteResult result;
  try {
    result = f->writer(w, WriteOptionsOf(w), path, report);
  } catch (const OperationAbandoned&) {
    result.Status = CodecStatus::Cancelled;
  } catch (const std::bad_alloc&) {
    report.OutOfMemory();
    result.Status = CodecStatus::Failed;
  }
  if (result.ColorsChanged) {
    // The colors the file was written with become the record's.
    std::memcpy(w.ColorTable, result.Colors, sizeof w.ColorTable);
    w.NumColors = result.NumColors;
    w.ColorTableSize = 4 * result.NumColors;
  }
  return result.Status == CodecStatus::Done ? 1 : 0;
}

OperationGuard::OperationGuard(int operationCode)
    : Code_(operationCode), OuterUnderway_(Underway), OuterOperation_(MainWindow ? MainWindow->Operation.Code() : 0) {
  Underway = operationCode;
  if (MainWindow) MainWindow->Operation.SetCode(operationCode);
}

OperationGuard::~OperationGuard() {
  Underway = OuterUnderway_;
  if (MainWindow && MainWindow->Operation.Code() == Code_) MainWindow->Operation.SetCode(OuterOperation_);
}

void AbandonIfUnderway(int operationCode) {
  if (operationCode != OpNone && Underway == operationCode) AbandonOperation();
}

CancelStep FindCancelStep(int operationCode) {
  if (operationCode == OpNone) return nullptr;
  for (const FileFormatEntry* f = FileFormatsBegin(); f != FileFormatsEnd(); ++f) {
    if (f->legacyReader && f->readOperation == operationCode) return f->legacyReadCancel;
    if (f->legacyWriter && f->writeOperation == operationCode) return f->legacyWriteCancel;
  }
  return nullptr;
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

void TImageWindow::SetOperation(int code) { Operation.Set(code); }

void TImageWindow::ShowProgress(int pass, int passes, int percent) {
  SetCaption(FormatText("%s - %s: %d/%d %3d%%", GetAppName(), FileTitle.c_str(), pass + 1, passes, percent).c_str());
  if (HWindow) PumpMessages(HWindow);
}

void TImageWindow::CancelOperation() {
  if (BatchRunning) StopRequested = 1;
  const int code = Operation.Code();
  Operation.Cancel();
  if (code == OpSlideshowPause) {
    StopRequested = 1;
  } else if (CancelStep step = FindCancelStep(code)) {
    step();
  }
}

void TImageWindow::CMCancel(RTMessage) {
  // A click that arrives after the operation has ended asks nothing.
  if (!Operation.Running()) return;
  if (ConfirmBox(HWindow, "Are you sure you want to cancel ?")) CancelOperation();
}
